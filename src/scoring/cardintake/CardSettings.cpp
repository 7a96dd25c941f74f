/*
 * Loads the punch threshold and the read-all flag into the competition state and saves them from
 * there to two files. Loading reads the settings file alone and repairs a value it cannot use. A
 * repair goes through CardSetSave, which takes both values from the state, so the state must hold
 * the repaired value before that call.
 */
#include "CardSettings.h"

#include "common/mdlTryal.h"
#include "common/widgets/mdlResibu.h"
#include "platform/Grid.h"
#include "platform/paths.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace scoring {

namespace {

const QString kSection = QStringLiteral("Pk98Hwnd");
const QString kThresholdKey = QStringLiteral("ReadCard");
const QString kReadAllKey = QStringLiteral("Z499over");

QString numberWithBlank(int n)
{
    // The blank stands where a minus sign would: 6 becomes " 6" and -3 stays "-3".
    return n >= 0 ? QStringLiteral(" %1").arg(n) : QString::number(n);
}

} // namespace

std::string seidSetPath(const CompetitionState &mdl)
{
    std::string folder = mdl.SettingsFolder;
    if (folder.empty())
        folder = platform::paths::programFolder() + "/";
    // Found in any case, so that a file named in another case is the one written.
    return platform::paths::findNoCase(folder, kSeidSetFileName);
}

std::string seidSetLine(int threshold, bool readAll)
{
    return std::to_string(threshold) + (readAll ? ",#TRUE#" : ",#FALSE#") + "\r\n";
}

common::SaveOutcome CardSetSave(const CompetitionState &mdl)
{
    common::SaveTogether save;
    // Both files go into one SaveTogether, so that a refusal by either undoes the other.
    save.settingsKey(kSection, kThresholdKey, numberWithBlank(mdl.PunchThreshold));
    save.settingsKey(kSection, kReadAllKey,
                     mdl.ReadAllBibs ? QStringLiteral("True") : QStringLiteral("False"));
    save.wholeFile(QString::fromStdString(seidSetPath(mdl)),
                   QByteArray::fromStdString(seidSetLine(mdl.PunchThreshold, mdl.ReadAllBibs)));
    return save.commit();
}

common::SaveOutcome CardSetLoad(CompetitionState &mdl)
{
    const std::string ini = common::mdlTryal::settingsFilePath().toStdString();
    const QString stored =
        QString::fromStdString(common::mdlResibu::GetIniString("Pk98Hwnd", "ReadCard", ini));
    // Rounds to a whole number, halves to the even one in the default rounding mode: 6.5 gives 6
    // and 7.5 gives 8.
    const double value = std::nearbyint(platform::Grid::leadingNumber(stored));
    int threshold = 0;
    // A number outside the 16-bit range leaves 0 and so ends as the default 6. A negative one
    // within it is kept.
    if (value >= std::numeric_limits<std::int16_t>::min() &&
        value <= std::numeric_limits<std::int16_t>::max())
        threshold = int(value);
    mdl.PunchThreshold = threshold;
    common::SaveOutcome saved;
    if (mdl.PunchThreshold == 0) {
        mdl.PunchThreshold = 6;
        saved = CardSetSave(mdl);
    }
    const QString flag =
        QString::fromStdString(common::mdlResibu::GetIniString("Pk98Hwnd", "Z499over", ini))
            .trimmed();
    if (flag.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) {
        mdl.ReadAllBibs = true;
    } else {
        mdl.ReadAllBibs = false;
        // A missing flag also arrives here, since an empty text is not "False".
        if (flag.compare(QLatin1String("False"), Qt::CaseInsensitive) != 0)
            saved.add(CardSetSave(mdl));
    }
    return saved;
}

} // namespace scoring
