#pragma once
// Reads a printed PDF back with the poppler tools: its page count (pdfinfo), its text
// (pdftotext) and the words with their boxes in points (pdftotext -bbox).
#include <QList>
#include <QRectF>
#include <QString>

namespace testsupport {

// Pages of a PDF file; -1 when pdfinfo gives none, with the reason in why and in the test's log
// (pdfinfo's exit code, its error output and how long it ran, and whether the file is there).
int pdfPageCount(const QString &path, QString *why = nullptr);
// The text of one page (1-based), or of every page when page is 0, in the physical layout.
QString pdfText(const QString &path, int page = 0);

struct PdfWord
{
    int page = 0; // 1-based
    QString text;
    QRectF box; // points, from the page's top left corner
};
QList<PdfWord> pdfWords(const QString &path);
// The words of one page equal to text.
QList<PdfWord> pdfWordsNamed(const QList<PdfWord> &words, const QString &text, int page = 0);

} // namespace testsupport
