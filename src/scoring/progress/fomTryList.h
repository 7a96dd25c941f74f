#pragma once
// The progress list "進行状況一覧": for one class, a column per lap headed with the lap and the
// number of riders on it, and under each heading the riders whose next lap it is. Not modal,
// kept on top; a snapshot drawn when it opens, when another class is chosen in it and when a
// class button of the main window is pressed. It reopens where it was last closed.
#include "scoring/CompetitionState.h"
#include "scoring/WorkingGrids.h"
#include "scoring/progress/TryListModel.h"

#include <QList>
#include <QRect>
#include <QWidget>
#include <functional>

class QComboBox;
class QFrame;
class QScrollBar;

namespace scoring {

class fomTryList : public QWidget
{
    Q_OBJECT
public:
    // classCaption gives the caption of the class button of a slot (the class name).
    fomTryList(CompetitionState &mdl, const WorkingGrids &grids,
               std::function<QString(int slot)> classCaption, QWidget *mainWindow);
    ~fomTryList() override;

    // Shows the class of the main window: the list drawn, the class chosen in Combo1.
    void Form();
    // The class slot shown.
    int shownSlot() const { return slot_; }
    const trylist::ClassProgress &shownProgress() const { return progress_; }
    // The texts printed by the last drawing: on the list, and the headings and counts around it.
    const QStringList &listTexts() const { return listTexts_; }
    // Where the row numbers were drawn at the last drawing, in the list's pixels.
    const QList<QRect> &rowNumberRects() const { return rowNumberRects_; }
    const QStringList &headingTexts() const { return headingTexts_; }

    QComboBox *Combo1 = nullptr;
    QFrame *picBase = nullptr;
    QWidget *picList = nullptr;
    QScrollBar *VScroll1 = nullptr;

    // The remembered place (twips, 0 = never closed) for as long as the program runs.
    static int rememberedLeft();
    static int rememberedTop();

protected:
    void closeEvent(QCloseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    class ListSurface;

    void Form_Load();
    void Form_Unload();
    void fillClassChoice();
    void Combo1_Click(int index);
    void drawList();
    void VScroll1_Change(int value);
    int rowPixels() const;
    int charPixels() const;

    CompetitionState &mdl_;
    const WorkingGrids &grids_;
    std::function<QString(int)> classCaption_;
    int slot_ = 0;
    trylist::ClassProgress progress_;
    QWidget *listClip_ = nullptr;
    QStringList listTexts_;
    QList<QRect> rowNumberRects_;
    QStringList headingTexts_;
    bool unloaded_ = false;
};

} // namespace scoring
