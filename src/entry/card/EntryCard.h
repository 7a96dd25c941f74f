#pragma once
// The entry card: the frame with the event box, the two era date boxes, the text fields, the
// class pop-up list, the entry lines, the machine and licence-class boxes and the postal box.
// The card builds and holds these controls, follows the operator's edits (CardEdited, the red
// text of an edited field on a held card), clears its fields, and moves a stored rider onto the
// card and the card into a record. What the class list and entry lines do is ClassEntries'; what
// a key does in a field is CardKeyboard's.
#include "entry/card/CardFields.h"
#include "entry/store/VekState.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QWidget;

namespace common {
struct RiderRecord;
}

namespace wakoyo {
class Us6NenGow;
}

namespace entry {

class ByteLimitFilter;

class EntryCard : public QObject
{
    Q_OBJECT
public:
    // Builds the card frame in `parent`. The card reads and sets the edit state in `state`.
    EntryCard(QWidget *parent, VekState &state);

    QFrame *Frame1 = nullptr;
    QComboBox *cmbSyumoku = nullptr;
    std::array<wakoyo::Us6NenGow *, 2> txtNenGetu{}; // renewal date, birth date
    std::array<QLineEdit *, field::Count> txtRiderDt{};
    std::array<QComboBox *, 2> cmbRiderDt{}; // machines
    QComboBox *cmbLicenseClass = nullptr;
    QLabel *lblNenRei1 = nullptr; // the age beside the birth date
    QLineEdit *mskEdUbin0 = nullptr;
    QListWidget *List1 = nullptr; // the class pop-up list
    QListWidget *List2 = nullptr; // the entry lines
    QPushButton *cmdList2Del = nullptr;
    QLineEdit *txtDummy = nullptr;        // receives captured readings
    QProgressBar *ProgressBar1 = nullptr; // the progress of loading a file, at the card's foot
    std::array<QLabel *, 26> Label1{};

    QLineEdit *field(int index) const { return txtRiderDt[std::size_t(index)]; }
    ByteLimitFilter *limitFilter(int index) const { return limitFilters_[std::size_t(index)]; }
    // The field holding o, or -1.
    int fieldIndex(const QObject *o) const;

    // The byte limits of the text fields (FieldByteLimits) take effect.
    void applyFieldLimits();
    const std::array<std::int16_t, 16> &fieldByteLimits() const { return st.FieldByteLimits; }
    // The entry lines' height follows their font: 108 twips a point, at scale s.
    void fitEntryLinesHeight(double s);

    // --- edits ---
    // A held card: a stored rider is on the card.
    bool heldCard() const { return st.RcodHold > 1; }
    // The operator changed control w: the card is edited and, on a held card, w turns red.
    void markEdited(QWidget *w);
    // Set by a key or mouse action in a date box that makes its next change an edit.
    std::int16_t DateEditKey = 0;
    void txtRiderDt_Change(int Index);
    // The reading field is cut back to its byte limit.
    void trimReading();
    void txtNenGetu_Change(int Index);
    void cmbRiderDt_Click(int Index);
    void cmbRiderDt_KeyPress(int Index);
    void cmbLicenseClass_Click();
    void cmbLicenseClass_KeyPress();

    // --- contents ---
    void SetCardForeColor(int Color);
    static void SetComboDropHeight(QComboBox *Box, int Items);
    // Empties the text fields, machines, postal box and dates and selects the empty licence class.
    void clearFields();
    void loadMachines(const QStringList &machines);
    void loadLicenceClasses(const QStringList &classes);
    // Shows a stored rider's texts, machines, postal code, dates and licence class.
    void showRecord(const common::RiderRecord &rec);
    // The two date boxes as record dates; false (the box has the focus and told the operator)
    // when one of them holds a wrong date.
    bool readDates(std::array<QString, 2> &dates) const;
    // Writes the card's texts, machines, postal code, dates and licence class into rec.
    void fillRecord(common::RiderRecord &rec, const std::array<QString, 2> &dates) const;

    // The class pop-up list's tab stop, in dialog template units.
    void setClassListTabStop(std::int32_t units);

private:
    void buildLeftColumn();
    void buildRightColumn();
    void buildFootnote();
    void buildClassList();
    void setCardTabOrder();
    QLineEdit *textBox(int i, double left, double top, double width);
    QComboBox *comboBox(const QString &name, double left, double top, double width, bool editable);
    QLabel *cardLabel(const QString &text, double left, double top, bool required,
                      double height = 285, double pointSize = 9.75);
    wakoyo::Us6NenGow *dateBox(int i);
    QPushButton *calendarButton(int i, double left, double top);

    // Shows the stored licence class (or none) in its box without counting as a pick.
    void showLicenceClass(const QString &stored);

    VekState &st;
    std::array<ByteLimitFilter *, field::Count> limitFilters_{};
    // The licence class of the rider shown, as stored: written back unchanged unless the box's
    // choice was changed since (by the operator or by a class pick).
    QString storedLicenceClass_;
    bool licenceClassPicked_ = false;
    bool showingLicenceClass_ = false;
};

} // namespace entry
