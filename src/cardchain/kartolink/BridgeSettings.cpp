#include "BridgeSettings.h"

#include "platform/QtText.h"
#include "platform/paths.h"
#include "platform/profile.h"
#include "platform/sjis.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace kartolink {

bool parseCommandLine(const QString &line, CBridgeSettings &s)
{
    const QString text = platform::trimTrailingBlanks(line);
    QStringList parts{QString()};
    bool quoted = false;
    for (const QChar c : text) {
        if (c == u'"')
            quoted = !quoted;
        else if (c == u' ' && !quoted)
            parts << QString();
        else
            parts.last() += c;
    }
    if (parts.size() > kArgumentSlots)
        return false;
    for (const QString &part : parts)
        if (platform::sjis::byteLength(part.toStdString()) >= std::size_t(kArgumentBytes))
            return false;
    s.arguments = parts;
    s.argumentCount = int(parts.size()) - 1;
    if (s.argumentCount >= 1) {
        QString image = parts.at(1);
        image.replace(u'\\', u'/');
        const QFileInfo info(image);
        s.imageBaseName = info.completeBaseName();
        s.imageFileName = info.fileName();
    }
    return true;
}

bool readAllBibsFlag(const QByteArray &firstLine)
{
    const qsizetype n = firstLine.size();
    if (n == 6 || n < 7)
        return false;
    const qsizetype at = firstLine.indexOf("#TRUE#");
    return at >= 0 && at <= n - 7;
}

QByteArray historyEventPath(const QByteArray &firstLine)
{
    QByteArray path = firstLine;
    if (path.size() >= 2 && path.at(path.size() - 2) == '"')
        path.truncate(path.size() - 2);
    if (path.startsWith('"'))
        path.remove(0, 1);
    return path;
}

QString runFolderPath(const QString &dataFolder, const QDateTime &at)
{
    return dataFolder + u'/' + at.toString(QStringLiteral("yyyy-MM-dd--hh-mm-ss"));
}

bool readFirstLine(const QString &path, int maxBytes, QByteArray &line)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    line = f.readLine(maxBytes + 1);
    // Read as text: a CR LF line end is one line-feed character.
    if (line.endsWith("\r\n"))
        line.replace(line.size() - 2, 2, "\n");
    return !line.isEmpty();
}

namespace {

QString iniText(const std::string &ini, const char *section, const char *key, const char *def = "")
{
    const std::string value = platform::profile::getString(ini, section, key, def);
    return QString::fromStdString(platform::sjis::cutUtf8ToBytes(value, 198));
}

} // namespace

QString foundNoCase(const QString &path)
{
    if (path.isEmpty())
        return path;
    return QString::fromStdString(platform::paths::resolveNoCase(path.toStdString()));
}

void loadIniKeys(const QString &programPath, CBridgeSettings &s)
{
    const QFileInfo program(programPath);
    s.programFolder = program.absolutePath() + u'/';
    s.settingsPath = s.programFolder + program.completeBaseName() + QStringLiteral(".ini");
    const std::string ini = s.settingsPath.toStdString();

    // Every file name is appended to the folder directly: a value without its closing separator
    // gets one, as the dispatcher adds it. The folder and the files in it are found as every
    // program of the suite finds its files, whatever the case of their names.
    s.installFolder = QString::fromStdString(
        platform::paths::withSeparator(iniText(ini, "bike", "install_folder").toStdString()));
    s.installFolder = foundNoCase(s.installFolder);
    s.scoringProgramPath = foundNoCase(s.installFolder + iniText(ini, "bike", "appication_name"));
    s.historyPath = foundNoCase(s.installFolder + iniText(ini, "bike", "ini_filename"));
    s.accuracyPath =
        foundNoCase(s.installFolder + iniText(ini, "bike", "seido_ini_filename", "SeidSet.ini"));

    // A data folder there in another case is taken; a missing one is made as "Data".
    s.dataFolder = foundNoCase(s.programFolder + QStringLiteral("Data"));
    QDir().mkpath(s.dataFolder);

    s.watchCount = platform::profile::getInt(ini, "app", "bike_watch_count", 5);
    s.watchSleep = platform::profile::getInt(ini, "app", "bike_watch_sleep", 1000);
    const QString analyser = iniText(ini, "analyzer", "application_name");
    s.testMode = analyser.isEmpty();
    if (!s.testMode)
        s.analyserPath = foundNoCase(s.programFolder + analyser);
}

} // namespace kartolink
