#pragma once
// Reads back what a test needs of an .xlsx workbook: the sheet names and active sheet, and per
// sheet the cell texts (shared strings resolved, rich text runs kept with their colour), the
// merged areas and the frozen pane. The archive is opened with the unzip program.
#include <QMap>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>

namespace xlsx {

// One run of a shared string; colour is the run's RGB text ("FFFF0000") or "".
struct Run
{
    QString text;
    QString colour;
};

struct Sheet
{
    QMap<QString, QString> cells;    // "A1" -> text or number as written
    QMap<QString, QString> formulas; // "A1" -> formula as written, without "="
    QMap<QString, QList<Run>> runs;  // cells holding rich text
    QStringList merges;              // "A3:A4", in file order
    QString frozenTopLeft;           // "A5" for frozen panes, "" when none
};

struct Workbook
{
    bool ok = false;
    QStringList sheetNames;
    int activeSheet = 0;
    QList<Sheet> sheets;
};

inline QByteArray member(const QString &path, const QString &name, bool *ok = nullptr)
{
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), path, name});
    const bool done = unzip.waitForFinished(-1) && unzip.exitCode() == 0;
    if (ok)
        *ok = done;
    return unzip.readAllStandardOutput();
}

inline QList<QList<Run>> sharedStrings(const QByteArray &xml)
{
    QList<QList<Run>> out;
    QXmlStreamReader r(xml);
    QString colour;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement() && r.name() == u"si") {
            out.append(QList<Run>());
        } else if (r.isStartElement() && r.name() == u"r") {
            colour.clear();
        } else if (r.isStartElement() && r.name() == u"color") {
            colour = r.attributes().value(QLatin1String("rgb")).toString();
        } else if (r.isStartElement() && r.name() == u"t" && !out.isEmpty()) {
            out.last().append(Run{r.readElementText(), colour});
            colour.clear();
        }
    }
    return out;
}

inline Sheet readSheet(const QByteArray &xml, const QList<QList<Run>> &strings)
{
    Sheet s;
    QXmlStreamReader r(xml);
    QString ref, type;
    while (!r.atEnd()) {
        r.readNext();
        if (!r.isStartElement())
            continue;
        if (r.name() == u"c") {
            ref = r.attributes().value(QLatin1String("r")).toString();
            type = r.attributes().value(QLatin1String("t")).toString();
        } else if (r.name() == u"f") {
            s.formulas[ref] = r.readElementText();
        } else if (r.name() == u"v") {
            const QString v = r.readElementText();
            if (type == u"s") {
                const QList<Run> runs = strings.value(v.toInt());
                QString text;
                for (const Run &run : runs)
                    text += run.text;
                s.cells[ref] = text;
                if (runs.size() > 1)
                    s.runs[ref] = runs;
            } else {
                s.cells[ref] = v;
            }
        } else if (r.name() == u"mergeCell") {
            s.merges << r.attributes().value(QLatin1String("ref")).toString();
        } else if (r.name() == u"pane" &&
                   r.attributes().value(QLatin1String("state")) == u"frozen") {
            s.frozenTopLeft = r.attributes().value(QLatin1String("topLeftCell")).toString();
        }
    }
    return s;
}

inline Workbook read(const QString &path)
{
    Workbook wb;
    bool ok = false;
    const QByteArray book = member(path, QStringLiteral("xl/workbook.xml"), &ok);
    if (!ok)
        return wb;
    QXmlStreamReader r(book);
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement() && r.name() == u"sheet")
            wb.sheetNames << r.attributes().value(QLatin1String("name")).toString();
        if (r.isStartElement() && r.name() == u"workbookView" &&
            r.attributes().hasAttribute(QLatin1String("activeTab")))
            wb.activeSheet = r.attributes().value(QLatin1String("activeTab")).toInt();
    }
    const auto strings = sharedStrings(member(path, QStringLiteral("xl/sharedStrings.xml")));
    for (int i = 1; i <= wb.sheetNames.size(); ++i) {
        const QByteArray xml =
            member(path, QStringLiteral("xl/worksheets/sheet%1.xml").arg(i), &ok);
        if (!ok)
            return wb;
        wb.sheets << readSheet(xml, strings);
    }
    wb.ok = true;
    return wb;
}

} // namespace xlsx
