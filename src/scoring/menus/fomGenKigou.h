#pragma once
// The mark legend "トライアル減点の記号": the penalty-mark symbols the operator types and what
// they mean. It stays open beside the main window, above the other windows, and reopens where it
// was last left while the program runs.
#include <QList>
#include <QWidget>

class QLabel;
class QPushButton;

namespace scoring {

struct CompetitionState;

class fomGenKigou : public QWidget
{
    Q_OBJECT
public:
    // state: its OpenSideForms carries the legend's bit while the window is open.
    fomGenKigou(CompetitionState &state, QWidget *parent = nullptr);
    ~fomGenKigou() override;

    // Symbol and meaning labels, top to bottom; the last row ("＊") is hidden.
    QList<QLabel *> lblKigou;
    QList<QLabel *> lblImi;
    QPushButton *cmdClose = nullptr;

    // The remembered place (twips, 0 = never moved) for as long as the program runs.
    static int rememberedLeft();
    static int rememberedTop();

protected:
    void closeEvent(QCloseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void Form_Unload();
    CompetitionState &state_;
    bool unloaded_ = false;
};

} // namespace scoring
