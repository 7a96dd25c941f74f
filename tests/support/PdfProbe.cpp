#include "PdfProbe.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>

#include <algorithm>

namespace testsupport {

namespace {

// Runs a poppler tool on a PDF file and returns what it printed. When it gives no answer
// (it did not start, crashed, ended with an error or ran past its time) the reason goes into why
// and into the test's log: the tool's exit code, its error output, how long it ran, and the
// file's state as the tool saw it (missing, or its size and whether it ends as a PDF file ends).
QString runTool(const QString &program, const QStringList &args, const QString &file,
                QString *why = nullptr)
{
    // A loaded machine may refuse a new process for a moment (no memory to fork): a tool that
    // did not start is started again a few times before that counts as its answer.
    constexpr int kToolMs = 120'000;
    constexpr int kStarts = 3;
    QProcess p;
    QElapsedTimer clock;
    bool done = false;
    for (int start = 1; start <= kStarts; ++start) {
        clock.start();
        p.start(program, args);
        done = p.waitForFinished(kToolMs);
        if (done || p.error() != QProcess::FailedToStart || start == kStarts)
            break;
        qWarning().noquote() << program
                             << QStringLiteral("did not start (%1), again").arg(p.errorString());
        QThread::msleep(500);
    }
    const qint64 ms = clock.elapsed();
    QString problem;
    if (!done && p.error() == QProcess::FailedToStart) {
        problem =
            QStringLiteral("did not start in %1 tries (%2)").arg(kStarts).arg(p.errorString());
    } else if (!done) {
        p.kill();
        p.waitForFinished(kToolMs);
        problem = QStringLiteral("still running after %1 s, stopped").arg(kToolMs / 1000);
    } else if (p.exitStatus() != QProcess::NormalExit) {
        problem = QStringLiteral("crashed after %1 ms (%2)").arg(ms).arg(p.errorString());
    } else if (p.exitCode() != 0) {
        problem = QStringLiteral("ended with exit code %1 after %2 ms").arg(p.exitCode()).arg(ms);
    }
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    if (problem.isEmpty()) {
        if (why)
            why->clear();
        return out;
    }
    const QString errors = QString::fromLocal8Bit(p.readAllStandardError()).trimmed();
    if (!errors.isEmpty())
        problem += QStringLiteral(": ") + errors;
    QFile f(file);
    if (!f.exists()) {
        problem += QStringLiteral("; the file does not exist");
    } else {
        problem += QStringLiteral("; the file holds %1 bytes").arg(f.size());
        if (f.open(QIODevice::ReadOnly) && f.size() >= 6) {
            f.seek(f.size() - std::min<qint64>(f.size(), 32));
            if (!f.read(32).contains("%%EOF"))
                problem += QStringLiteral(" and does not end with %%EOF");
        }
    }
    problem = program + u' ' + args.join(u' ') + QStringLiteral(": ") + problem;
    qWarning().noquote() << problem;
    if (why)
        *why = problem;
    return out;
}

QString unescapeXml(QString t)
{
    t.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
    t.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    t.replace(QStringLiteral("&quot;"), QStringLiteral("\""));
    t.replace(QStringLiteral("&apos;"), QStringLiteral("'"));
    t.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    return t;
}

} // namespace

int pdfPageCount(const QString &path, QString *why)
{
    QString problem;
    const QString out = runTool(QStringLiteral("pdfinfo"), {path}, path, &problem);
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("^Pages:\\s+(\\d+)"), QRegularExpression::MultilineOption)
            .match(out);
    if (problem.isEmpty() && !m.hasMatch()) {
        problem = QStringLiteral("pdfinfo %1: no page count in its output:\n%2").arg(path, out);
        qWarning().noquote() << problem;
    }
    if (why)
        *why = problem;
    return problem.isEmpty() ? m.captured(1).toInt() : -1;
}

QString pdfText(const QString &path, int page)
{
    QStringList args{QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8")};
    if (page > 0)
        args << QStringLiteral("-f") << QString::number(page) << QStringLiteral("-l")
             << QString::number(page);
    args << path << QStringLiteral("-");
    return runTool(QStringLiteral("pdftotext"), args, path);
}

QList<PdfWord> pdfWords(const QString &path)
{
    const QString out = runTool(QStringLiteral("pdftotext"),
                                {QStringLiteral("-bbox"), QStringLiteral("-enc"),
                                 QStringLiteral("UTF-8"), path, QStringLiteral("-")},
                                path);
    static const QRegularExpression word(
        QStringLiteral("<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" "
                       "yMax=\"([\\d.]+)\">([^<]*)</word>"));
    QList<PdfWord> words;
    int page = 0;
    for (const QString &line : out.split(u'\n')) {
        if (line.contains(QStringLiteral("<page ")))
            ++page;
        const QRegularExpressionMatch m = word.match(line);
        if (!m.hasMatch())
            continue;
        PdfWord w;
        w.page = page;
        w.text = unescapeXml(m.captured(5));
        w.box = QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                       QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()));
        words << w;
    }
    return words;
}

QList<PdfWord> pdfWordsNamed(const QList<PdfWord> &words, const QString &text, int page)
{
    QList<PdfWord> out;
    for (const PdfWord &w : words) {
        if (w.text == text && (page == 0 || w.page == page))
            out << w;
    }
    return out;
}

} // namespace testsupport
