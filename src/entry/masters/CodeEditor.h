#pragma once
// The twin code editors of the settings window "種目設定": 26 rows, one per code 0..25, each
// showing the code and the name the master holds for it. "OK" names, renames or removes a code
// in the settings window's list (in memory), "終了" writes the master, "ｷｬﾝｾﾙ" reloads the list
// from the master the settings window saved before the editor opened. fomSetSyu edits the event
// list, fomSetClss the class list; their differences are a CodeEditor::Kind.
#include "common/widgets/EscapeKeptDialog.h"
#include "entry/masters/MasterListEdit.h"

#include <QDialog>
#include <QLineEdit>
#include <array>

class QLabel;
class QListWidget;
class QPushButton;

namespace entry {

class fomSyumoku;
class ListRowDelegate;

// A line edit that reports a mouse click (after its own handling of the click).
class ClickLineEdit : public QLineEdit
{
    Q_OBJECT
public:
    using QLineEdit::QLineEdit;
signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
};

class CodeEditor : public common::EscapeKeptDialog
{
    Q_OBJECT
public:
    struct Kind
    {
        QString caption;   // window caption
        int listIndex;     // the settings window's list: 0 events, 1 classes
        int nameLimit;     // bytes of a name
        QString heading;   // column heading
        QColor listColour; // list background
        bool showsEvent;   // caption "種目名" and Label3 with the event's name
    };

    QListWidget *List1() const { return List1_; }
    QLabel *Label1() const { return Label1_; }
    QLabel *Label3() const { return Label3_; }
    QLineEdit *Text1() const { return Text1_; }
    QPushButton *Command1(int index) const { return Command1_.at(index); }
    fomSyumoku *settings() const { return settings_; }
    // Tab stops of the list in pixels.
    const std::vector<int> &tabStops() const;

    // The master file edited: OZR.FIL, or the class master of the settings window's highlighted
    // event.
    QString masterPath() const;

    void Form_Load();
    void Command1_Click(int index);
    void List1_Click();
    void List1_DblClick();
    void Text1_Click();
    void Text1_LostFocus();

protected:
    CodeEditor(fomSyumoku *settings, const Kind &kind);
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();
    void setTabStops();
    // Reloads the settings window's list from its master file.
    void reloadSettingsList();
    int eventCode() const;

    fomSyumoku *settings_;
    Kind kind_;
    QListWidget *List1_ = nullptr;
    ListRowDelegate *delegate_ = nullptr;
    QLabel *Label1_ = nullptr;
    QLabel *Label3_ = nullptr;
    ClickLineEdit *Text1_ = nullptr;
    std::array<QPushButton *, 3> Command1_{};
};

} // namespace entry
