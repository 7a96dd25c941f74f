#pragma once
// The club master editor "クラブマスターメンテ": the clubs of MST/Clbmst.mdb in a grid where names
// are edited and clubs added, with "行削除", "ソート", "再表示" and "終了". One copy runs at a
// time: a second start brings the first window to the front and ends.
#include <QMainWindow>

class QLabel;
class QPushButton;
class QTableView;

namespace platform::messaging {
class WindowRegistration;
}

namespace memora {

class ClubTableModel;

class fomClabMstr : public QMainWindow
{
    Q_OBJECT
public:
    explicit fomClabMstr(QWidget *parent = nullptr);
    ~fomClabMstr() override;

    // The message that brings the running copy's window to the front.
    static constexpr std::uint32_t kBringToFront = 0x8101;
    static QString caption();
    // Asks the running copy to come to the front; false when no copy answered.
    static bool activateRunningCopy();

    QTableView *DBGrid1 = nullptr;
    QLabel *Data1 = nullptr; // the record position
    QPushButton *Command1 = nullptr;
    QPushButton *Command2 = nullptr;
    QPushButton *Command3 = nullptr;
    QPushButton *Command4 = nullptr;
    ClubTableModel *model() const { return model_; }

    void Form_Load();
    void Command1_Click(); // 行削除
    void Command2_Click(); // ソート
    void Command3_Click(); // 再表示
    void Command4_Click(); // 終了
    void Data1_Reposition();

signals:
    // The window came to the front at the request of a second start.
    void broughtToFront();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *e) override;

private:
    void build();
    // Opens the club master; a master that cannot be opened is reported naming the file.
    bool openMaster();
    void reload(bool byName);
    void moveDown(); // to the same column of the next row
    void report(const QString &text);

    ClubTableModel *model_ = nullptr;
    QString masterPath_;
    platform::messaging::WindowRegistration *registration_ = nullptr;
};

} // namespace memora
