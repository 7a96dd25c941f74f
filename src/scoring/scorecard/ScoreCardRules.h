#pragma once
// Small rules of the score card and of registering laps typed into it: the age shown for a birth
// date, lap texts taken from the card, the circled lap numbers of the blank-lap confirmation,
// the numbers read from cells and boxes, the lap mark fields of a rider record and the
// disqualification time limit. No widgets.
#include "scoring/MessageTitles.h"
#include "scoring/keys/ScoreCardKeys.h" // cardcol: the score card's columns

#include <QByteArray>
#include <QDate>
#include <QString>

namespace platform {
class Grid;
}

namespace scoring::scorecard {

// Messages of the registration.
inline const QString &kRegisterTitle = kRegisterConfirmTitle;
inline const QString kRegisterAsk = QStringLiteral(" 登録します。 入力した点数を確認！");
inline const QString kAllClosedText =
    QStringLiteral("ラップの全セクションが閉鎖に設定されています。");
inline const QString kAllClosedAsk = QStringLiteral("これで登録してもよろしいですか？");
inline const QString kTimeDisqualifyAsk =
    QStringLiteral("タイムペナルティの値により失格者となります。よろしいですか？");

// "24歳" for a birth date "yyyymmdd" (parts right-aligned with blanks) on the day `today`; "？歳"
// when the year is missing. On the birthday itself the full difference counts.
QString ageText(const QString &birthDate, const QDate &today);

// "①".."④" for laps 1..4.
QString circledLapNumber(int lap);


// The text of a lap row of the score card, sections 1..sections. Every empty cell becomes a
// blank (a closed section), in the text and in the card.
QString takeLapText(platform::Grid &card, int row, int sections);

// A number typed into a cell or box: its leading numeric value, rounded, held to 16 bits (an
// empty or non-numeric text gives 0).
int enteredNumber(const QString &text);

// A lap mark field cut to the class's sections: those bytes kept, blanks up to 20 bytes.
QByteArray cutLapMarks(const QByteArray &field, int sections);
// A lap text written into the first `sections` bytes of a lap mark field; the rest stays.
QByteArray putLapText(const QByteArray &field, const QString &text, int sections);

// The disqualification time limit in minutes: the number stored in the settings file, 10 when
// it is missing, 0 or not a number. Nothing is written back.
int ReadDsqTimeLimit();

} // namespace scoring::scorecard
