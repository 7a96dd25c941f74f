#pragma once
// The era table maintenance dialog: names, start dates and switching keys of the five era rows
// and the default era; applying checks the rows and writes the era file.
#include "ModUs6.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace wakoyo {

class frmUs6NenList : public QDialog
{
    Q_OBJECT
public:
    explicit frmUs6NenList(QWidget *parent = nullptr);

    // Set by the date box before the dialog is shown.
    bool FileChek = false;
    short RekiDefault = kBuiltInDefaultEra;
    QString m_NenFileName;

    // Fills the rows from the era file (when the date box had loaded it) or the defaults.
    // A failure to read the file goes to the caller.
    void openList();
    void ReadEraFile(short &DefaultIndex);
    void WriteEraFile(short DefaultIndex);
    void LoadDefaults();
    // Sorts the rows by start date; returns the default index.
    short SortByStartDate();
    // 設定を適用: true when the file was written and the dialog closed.
    bool applySettings();
    // 元に戻す: the rows from the era file again.
    void revertSettings();
    // ｷｬﾝｾﾙ.
    void cancelSettings();
    // The sunken inner frame drawn round the rows (its outline, in the dialog's pixels).
    QRect innerFrame() const;

    QRadioButton *Option1[6] = {};
    QLineEdit *txtWareki[6] = {};
    QLineEdit *txtSeiReki[5] = {};
    QLineEdit *txtRekiKey[5] = {};
    QLabel *Label1 = nullptr;
    QLabel *lblNenGou = nullptr;
    QLabel *menuSeireki[2] = {};
    QLabel *Label2 = nullptr;
    QPushButton *Command1[5] = {};

public slots:
    void reject() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void buildHeadings();
    void buildRows();
    void buildGregorianRow();
    void buildButtons();
    void chainTabOrder();
    void fillRows(short defaultIndex);
    void showMessage(const QString &first, const QString &second = QString());
    void focusBox(QLineEdit *box);
    bool filterCharacter(QLineEdit *box, QChar c);
    // Characters typed into a box, each through its key rule.
    void typeCharacters(QLineEdit *box, const QString &text);

    QString names_[6];
    QString keys_[5];
    StartDates startsAtOpen_;
};

} // namespace wakoyo
