#pragma once
// The search dialog "検索": finds riders of the working copy by licence, by event, class and bib,
// by event and class, by event, or by name (from its start or anywhere in it). The hits are
// listed in the dialog and, line for line, in the entry window's search list; choosing a hit
// loads that rider onto the card behind the dialog. What the next search looks for follows the
// focus: the criteria it will use are shown on a light orange background.
#include <QDialog>
#include <QString>
#include <array>
#include <cstdint>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QRadioButton;

namespace entry {

namespace search {
struct ScanResult;
}
class SearchLists;

class fomKensaku : public QDialog
{
    Q_OBJECT
public:
    fomKensaku(SearchLists &host, QWidget *parent = nullptr);

    // Search types.
    enum : int { ByLicence = 0, ByEventClass = 1, ByName = 2 };
    // The text boxes: licence, bib, name.
    enum : int { LicenceBox = 0, BibBox = 1, NameBox = 2 };

    std::array<QLineEdit *, 3> txtRiderDt{};
    QComboBox *cmbSyumoku = nullptr;
    QComboBox *LIST1 = nullptr;              // the classes of the chosen event
    std::array<QRadioButton *, 2> optName{}; // "先頭から", "あいまい"
    QProgressBar *ProgressBar1 = nullptr;
    QListWidget *lstData = nullptr; // hits; item data the record number
    QPushButton *cmdSerch = nullptr;
    std::array<QPushButton *, 2> cmdItem{}; // "編集" (hidden), "終了"

    int searchType() const { return searchType_; }
    // True while the control carries the criterion highlight.
    static bool highlighted(const QWidget *w);

    void LoadEvents();
    void LoadClasses();
    void RunSearch();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void build();
    void buildCriteria();
    void buildResults();
    void wire();
    void SearchByLicence();
    void SearchByBib();
    void SearchByClass();
    void SearchByEvent();
    void SearchByName(const QString &Mode);
    void listHit(const QString &name, std::int16_t recordNo);
    void listLoadedRider(std::int16_t recordNo);
    QString riderFile() const;
    void listScan(const search::ScanResult &found, const QString &title);
    void noHit(const QString &text, const QString &title);
    void giveFocusBack();

    void cmbSyumoku_Click();
    void txtRiderDt_GotFocus(int Index);
    void eventOrClassGotFocus();
    void List1_Click();
    void txtRiderDt_Change(int Index);
    void lstData_Click();
    bool comboKeyPress(QComboBox *box, int key, const QString &text);

    int eventCode() const;
    int classCode() const;
    long long bibValue() const;
    void mark(QWidget *w, bool on);
    void whiteBoxes();

    SearchLists &host;
    int searchType_ = ByLicence;
};

} // namespace entry
