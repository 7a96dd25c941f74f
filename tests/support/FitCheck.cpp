/*
 * Measures a window that is already shown: whether its texts have room in their controls and
 * whether its controls lie apart and inside their parents. The checker goes down the widget tree
 * one level at a time, asks the widget style for the rectangles it would draw in, and gathers each
 * misfit as one line of text, so that an empty list means a pass. Free functions around it save
 * pictures and files into a folder named by an environment variable, and show a window before
 * checking it. The last functions run the roads and keys checks, which keep static tables by
 * window name for the life of the process, so their later calls depend on the earlier ones.
 */
#include "FitCheck.h"

#include "CheckWatch.h"
#include "TestSupport.h"
#include "platform/Grid.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QSet>
#include <QSizeGrip>
#include <QStyle>
#include <QStyleOption>
#include <QTableView>
#include <QTest>
#include <QTextDocument>
#include <QToolBar>
#include <QToolButton>
#include <QtMath>

namespace testsupport {

namespace {

// Room QLineEdit keeps between its contents rectangle and the text.
constexpr int kLineEditHMargin = 2;
// The same above and below. With both margins, a contents rectangle of 100x20 leaves 96x18 for the
// text.
constexpr int kLineEditVMargin = 1;
// Room an item delegate keeps either side of a cell's text, beyond the focus-frame margin.
constexpr int kCellTextExtra = 1;

// Made for one run over one window: failures_ is not cleared between runs, so a second run() would
// return the first one's lines again.
class FitChecker
{
public:
    FitChecker(const QWidget *top, const FitOptions &options) : top_(top), opt_(options) {}

    QStringList run()
    {
        // Children of a hidden window do not count as visible, so walk() would pass over them and
        // the empty list would look like a pass. That is why a window not shown is itself a
        // failure.
        if (!top_->isVisible()) {
            fail(top_, QString(), QStringLiteral("the window is not shown"));
            return failures_;
        }
        // The variable only has to exist; its value, even an empty one, is not looked at. A widget
        // inside another window is left out, since its position is relative to its parent.
        if (top_->isWindow() && (opt_.workArea || qEnvironmentVariableIsSet("TRIAL_TEST_SCREEN")))
            checkOnScreen();
        // walk() looks at children only, so the top widget gets its own text check here. This
        // matters when a single label or table is passed as the top.
        checkWidget(top_);
        walk(top_);
        for (const PaintedOutline &outline : opt_.paintedOutlines)
            checkOutline(outline);
        return failures_;
    }

private:
    // A window lies, frame and all, inside the work area of its screen.
    void checkOnScreen()
    {
        const QScreen *screen = top_->screen();
        if (!screen)
            return;
        const QRect work = screen->availableGeometry();
        const QRect frame = top_->frameGeometry();
        // Edges may touch: a frame of 1024x740 in a work area of 1024x740 passes at the same
        // corner and fails when it is moved by one pixel.
        if (!work.contains(frame))
            fail(top_, QString(),
                 QStringLiteral("window at %1,%2 %3 lies outside the work area %4,%5 %6")
                     .arg(frame.x())
                     .arg(frame.y())
                     .arg(size(frame.size()))
                     .arg(work.x())
                     .arg(work.y())
                     .arg(size(work.size())));
    }

    // How a widget is named in a failure: "okButton (QPushButton)", or "unnamed QLabel in
    // buttonRow" when it has no object name. Only the direct parent is tried, so below an unnamed
    // parent just the class is given.
    static QString describe(const QWidget *w)
    {
        if (!w->objectName().isEmpty())
            return w->objectName() + QStringLiteral(" (") + w->metaObject()->className() + ')';
        QString where;
        if (const QWidget *p = w->parentWidget(); p && !p->objectName().isEmpty())
            where = QStringLiteral(" in ") + p->objectName();
        return QStringLiteral("unnamed ") + w->metaObject()->className() + where;
    }

    // Every check of a widget reports through here. Line breaks in the quoted text are written as
    // \n, so that one failure stays one line; the text is copied first because replace() changes
    // the string it is called on.
    void fail(const QWidget *w, const QString &text, const QString &what)
    {
        QString line = describe(w);
        if (!text.isEmpty())
            line +=
                QStringLiteral(" \"") + QString(text).replace('\n', QStringLiteral("\\n")) + '"';
        failures_.append(line + QStringLiteral(": ") + what);
    }

    static QString size(const QSize &s)
    {
        return QStringLiteral("%1x%2 px").arg(s.width()).arg(s.height());
    }

    // A text of `need` pixels shown in `room`.
    void checkRoom(const QWidget *w, const QString &text, const QSize &need, const QSize &room,
                   bool checkWidth = true)
    {
        // A text that fills its room exactly fits: 80 px in 80 px passes, 81 px fails. Without
        // checkWidth the height is still compared.
        const bool wide = checkWidth && need.width() > room.width();
        const bool tall = need.height() > room.height();
        // Margins can take more than a small control has and leave a negative room. The comparison
        // uses that number as it is; only the message shows it as 0.
        if (wide || tall)
            fail(w, text,
                 QStringLiteral("text needs %1, room is %2 (control %3)")
                     .arg(size(need), size(room.expandedTo(QSize(0, 0))), size(w->size())));
    }

    // This drops the text check alone: walk() still checks the widget's placement and goes on to
    // its children. A widget without an object name cannot be skipped.
    bool textSkipped(const QWidget *w) const
    {
        return !w->objectName().isEmpty() && opt_.skipText.contains(w->objectName());
    }

    // --- texts

    void checkWidget(const QWidget *w)
    {
        if (textSkipped(w))
            return;
        // The casts accept subclasses too, so a window's own label or table class is measured like
        // its base class. A widget that matches none of these kinds gets no text check, but its
        // placement is still checked.
        if (auto *l = qobject_cast<const QLabel *>(w))
            checkLabel(l);
        else if (auto *c = qobject_cast<const QCheckBox *>(w))
            checkIndicatorButton(c, QStyle::SE_CheckBoxContents);
        else if (auto *r = qobject_cast<const QRadioButton *>(w))
            checkIndicatorButton(r, QStyle::SE_RadioButtonContents);
        else if (auto *p = qobject_cast<const QPushButton *>(w))
            checkPushButton(p);
        else if (auto *t = qobject_cast<const QToolButton *>(w))
            checkToolButton(t);
        else if (auto *e = qobject_cast<const QLineEdit *>(w))
            checkLineEdit(e, e);
        else if (auto *cb = qobject_cast<const QComboBox *>(w))
            checkComboBox(cb);
        else if (auto *sb = qobject_cast<const QAbstractSpinBox *>(w))
            checkSpinBox(sb);
        else if (auto *g = qobject_cast<const QGroupBox *>(w))
            checkGroupBox(g);
        else if (auto *tv = qobject_cast<const QTableView *>(w))
            checkTable(tv);
        else if (auto *tb = qobject_cast<const QToolBar *>(w))
            checkToolBar(tb);
    }

    // Works out the rectangle left for the text, lays the text out again with the label's own font
    // and wrapping, and compares the two sizes. A label that shows a picture or a movie has no
    // text to measure.
    void checkLabel(const QLabel *l)
    {
        if (!l->pixmap().isNull() || l->movie())
            return;
        const bool rich = l->textFormat() == Qt::RichText ||
                          (l->textFormat() == Qt::AutoText && Qt::mightBeRichText(l->text()));
        QRect room = l->contentsRect();
        const int m = l->margin();
        room.adjust(m, m, -m, -m);
        int indent = l->indent();
        // A negative indent lets the label choose. With a frame that is half the width of an x, so
        // an x of 8 px gives 4 px; without a frame the value stays negative and the block below
        // takes nothing off.
        if (indent < 0 && l->frameWidth() > 0)
            indent = l->fontMetrics().horizontalAdvance(QLatin1Char('x')) / 2;
        // The indent takes room only at the edges the text is aligned to: 4 px for a label aligned
        // left and top makes the room 4 px narrower and 4 px lower, while a centred text loses
        // nothing.
        if (indent > 0) {
            const Qt::Alignment a = l->alignment();
            if (a & Qt::AlignLeft)
                room.setLeft(room.left() + indent);
            else if (a & Qt::AlignRight)
                room.setRight(room.right() - indent);
            if (a & Qt::AlignTop)
                room.setTop(room.top() + indent);
            else if (a & Qt::AlignBottom)
                room.setBottom(room.bottom() - indent);
        }
        QSize need;
        QString shown;
        if (rich) {
            QTextDocument doc;
            doc.setDefaultFont(l->font());
            // A text document has a margin of its own by default, which would be counted as part
            // of the text's need.
            doc.setDocumentMargin(0);
            doc.setHtml(l->text());
            if (l->wordWrap())
                doc.setTextWidth(room.width());
            shown = doc.toPlainText();
            // Once a text width is set, the document's size reports at least that width, whatever
            // the text uses. The ideal width is what the lines really take, so a single word too
            // long for the room still shows up. Fractions are rounded up: 80.2 counts as 81.
            need = QSize(qCeil(l->wordWrap() ? doc.idealWidth() : doc.size().width()),
                         qCeil(doc.size().height()));
        } else {
            shown = l->text();
            int flags = int(l->alignment());
            if (l->wordWrap())
                flags |= Qt::TextWordWrap;
            // With a buddy the & marks a shortcut key and is not drawn, so "&Name" must be
            // measured as "Name". Without one the & is drawn and counted.
            if (l->buddy())
                flags |= Qt::TextShowMnemonic;
            // Text that does not wrap is measured in a rectangle about a million pixels wide, so
            // it breaks only at its own line breaks. The height is as generous in both cases, so
            // all the wrapped lines count. Only the size of the result is used, so it does not
            // matter where the alignment puts the text in that huge rectangle.
            const int width = l->wordWrap() ? room.width() : 1 << 20;
            need = l->fontMetrics().boundingRect(QRect(0, 0, width, 1 << 20), flags, shown).size();
        }
        if (shown.trimmed().isEmpty())
            return;
        checkRoom(l, shown, need, room.size());
    }

    // The style works out its rectangles from this option, so what the option leaves out is not
    // taken into account. initFrom() fills in the general widget state, but not whether the button
    // is checked.
    static QStyleOptionButton buttonOption(const QAbstractButton *b)
    {
        QStyleOptionButton opt;
        opt.initFrom(b);
        opt.text = b->text();
        opt.icon = b->icon();
        opt.iconSize = b->iconSize();
        if (b->isChecked())
            opt.state |= QStyle::State_On;
        return opt;
    }

    // The & of a shortcut key takes no width: "&Save" is measured as "Save".
    static QSize textSize(const QWidget *w, const QString &text)
    {
        return w->fontMetrics().size(Qt::TextShowMnemonic, text);
    }

    // Adds the icon and a gap of 4 px to the width and takes the greater height: a text of 60x17
    // with an icon of 16x16 needs 80x17. A button without an icon needs its text alone.
    static QSize besideIcon(QSize text, const QAbstractButton *b)
    {
        if (b->icon().isNull())
            return text;
        return QSize(text.width() + b->iconSize().width() + 4,
                     qMax(text.height(), b->iconSize().height()));
    }

    void checkIndicatorButton(const QAbstractButton *b, QStyle::SubElement contents)
    {
        const QStyleOptionButton opt = buttonOption(b);
        const QRect room = b->style()->subElementRect(contents, &opt, b);
        const QStyle::PixelMetric ind = contents == QStyle::SE_CheckBoxContents
                                            ? QStyle::PM_IndicatorHeight
                                            : QStyle::PM_ExclusiveIndicatorHeight;
        const int indicator = b->style()->pixelMetric(ind, &opt, b);
        // Comes before the test for an empty text, so that a box or radio button without a label
        // still has its indicator checked.
        if (indicator > b->height())
            fail(b, b->text(),
                 QStringLiteral("indicator needs %1 px height, control is %2")
                     .arg(indicator)
                     .arg(size(b->size())));
        if (b->text().isEmpty())
            return;
        checkRoom(b, b->text(), besideIcon(textSize(b, b->text()), b), room.size());
    }

    void checkPushButton(const QPushButton *b)
    {
        if (b->text().isEmpty())
            return;
        // The style may keep different margins for flat, default and menu buttons, so these
        // features have to be set before it is asked for the contents rectangle.
        QStyleOptionButton opt = buttonOption(b);
        if (b->isFlat())
            opt.features |= QStyleOptionButton::Flat;
        if (b->menu())
            opt.features |= QStyleOptionButton::HasMenu;
        if (b->isDefault())
            opt.features |= QStyleOptionButton::DefaultButton;
        if (b->autoDefault())
            opt.features |= QStyleOptionButton::AutoDefaultButton;
        QRect room = b->style()->subElementRect(QStyle::SE_PushButtonContents, &opt, b);
        // The menu arrow stands at the right end of the contents: with a room of 100 px and an
        // arrow of 12 px, 88 px are left for the text.
        if (b->menu())
            room.setRight(room.right() -
                          b->style()->pixelMetric(QStyle::PM_MenuButtonIndicator, &opt, b));
        checkRoom(b, b->text(), besideIcon(textSize(b, b->text()), b), room.size());
    }

    void checkToolButton(const QToolButton *b)
    {
        if (b->text().isEmpty() || b->toolButtonStyle() == Qt::ToolButtonIconOnly)
            return;
        // Here the style decides whether the text is drawn at all, so the button's properties
        // alone do not tell what has to fit.
        if (b->toolButtonStyle() == Qt::ToolButtonFollowStyle)
            return;
        const int frame = b->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, b);
        // The frame counts on both sides: a button of 30x30 with a frame of 2 px has a room of
        // 26x26.
        const QSize room = b->size() - QSize(2 * frame, 2 * frame);
        QSize need = textSize(b, b->text());
        // Under an icon the heights add up and the wider of the two counts: a text of 40x17 below
        // an icon of 24x24 needs 40x41.
        if (b->toolButtonStyle() == Qt::ToolButtonTextBesideIcon)
            need = besideIcon(need, b);
        else if (b->toolButtonStyle() == Qt::ToolButtonTextUnderIcon && !b->icon().isNull())
            need = QSize(qMax(need.width(), b->iconSize().width()),
                         need.height() + b->iconSize().height());
        checkRoom(b, b->text(), need, room);
    }

    // Line edits, and the line edit inside a spin box or an editable combo box (reported under
    // `owner`).
    void checkLineEdit(const QLineEdit *e, const QWidget *owner)
    {
        QStyleOptionFrame opt;
        opt.initFrom(e);
        opt.rect = e->rect();
        opt.lineWidth =
            e->hasFrame() ? e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, e) : 0;
        QRect room = e->style()->subElementRect(QStyle::SE_LineEditContents, &opt, e);
        room = room.marginsRemoved(e->textMargins());
        room.adjust(kLineEditHMargin, kLineEditVMargin, -kLineEditHMargin, -kLineEditVMargin);
        // The text as it appears on the screen, so a password box is measured by its masking
        // characters.
        QString text = e->displayText();
        if (text.isEmpty())
            text = e->placeholderText();
        // An empty box still shows the caret and typed text at its font's height.
        const QSize need(e->fontMetrics().horizontalAdvance(text), e->fontMetrics().height());
        // The height must fit in any case. The width counts only when the options ask for it,
        // since a line edit scrolls a text longer than itself.
        if (need.height() > room.height() || (opt_.editTextWidth && need.width() > room.width()))
            fail(owner, text,
                 QStringLiteral("text needs %1, room is %2 (control %3)")
                     .arg(size(need), size(room.size().expandedTo(QSize(0, 0))),
                          size(owner->size())));
    }

    void checkComboBox(const QComboBox *cb)
    {
        // An editable box draws its text through its inner line edit, so that one is measured, and
        // a failure is reported under the combo box's name.
        if (cb->isEditable() && cb->lineEdit()) {
            checkLineEdit(cb->lineEdit(), cb);
            return;
        }
        QStyleOptionComboBox opt;
        opt.initFrom(cb);
        opt.editable = false;
        opt.frame = cb->hasFrame();
        opt.currentText = cb->currentText();
        const QRect room = cb->style()->subControlRect(QStyle::CC_ComboBox, &opt,
                                                       QStyle::SC_ComboBoxEditField, cb);
        const QSize need(cb->fontMetrics().horizontalAdvance(cb->currentText()),
                         cb->fontMetrics().height());
        // Only the entry chosen now is measured. The other entries of the list are not, so each
        // has to be selected and checked again if it matters.
        checkRoom(cb, cb->currentText(), need, room.size(), opt_.editTextWidth);
    }

    void checkSpinBox(const QAbstractSpinBox *sb)
    {
        if (auto *e = sb->findChild<QLineEdit *>())
            checkLineEdit(e, sb);
    }

    void checkGroupBox(const QGroupBox *g)
    {
        if (g->title().isEmpty())
            return;
        QStyleOptionGroupBox opt;
        opt.initFrom(g);
        opt.text = g->title();
        opt.lineWidth = 1;
        opt.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
        // The check box takes a place beside the title, so it has to be declared before the style
        // is asked where the title goes.
        if (g->isCheckable())
            opt.subControls |= QStyle::SC_GroupBoxCheckBox;
        opt.textAlignment = g->alignment();
        const QRect label =
            g->style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, g);
        if (!g->rect().contains(label))
            fail(g, g->title(),
                 QStringLiteral("title at %1,%2 %3 lies outside the box %4")
                     .arg(label.x())
                     .arg(label.y())
                     .arg(size(label.size()), size(g->size())));
    }

    void checkToolBar(const QToolBar *tb)
    {
        for (const QToolButton *ext : tb->findChildren<QToolButton *>()) {
            // Qt shows this button when some of the toolbar's actions find no place. The buttons
            // left out are then hidden, and walk() passes over hidden widgets, so this is where
            // their absence is noticed.
            if (ext->objectName() == QLatin1String("qt_toolbar_ext_button") && ext->isVisible())
                fail(tb, QString(),
                     QStringLiteral("some buttons do not fit and sit behind the overflow button "
                                    "(toolbar %1)")
                         .arg(size(tb->size())));
        }
    }

    // Row heights against the font, and heading cells (header sections and a grid's fixed
    // cells) against their text.
    void checkTable(const QTableView *t)
    {
        const QAbstractItemModel *model = t->model();
        if (!model)
            return;
        const int gridLine = t->showGrid() ? 1 : 0;
        const int textMargin =
            t->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, t) + kCellTextExtra;
        const int fontHeight = t->fontMetrics().height();
        const int rows = model->rowCount(t->rootIndex());
        const int cols = model->columnCount(t->rootIndex());
        // All low rows are gathered into one failure, so a long table does not give a line for
        // each. firstLow is -1 until one is found, and the height reported is that row's. With
        // only rows 2 and 5 too low the message says 2 rows, 2..5; the rows between them may be
        // high enough.
        int firstLow = -1, lastLow = -1, lowCount = 0, lowHeight = 0;
        for (int r = 0; r < rows; ++r) {
            const int h = t->rowHeight(r);
            if (t->isRowHidden(r) || h <= 0)
                continue;
            // The grid line is drawn inside the row's height: with a font of 17 px a row of 17 px
            // leaves 16 and is too low, while a row of 18 px fits.
            if (h - gridLine < fontHeight) {
                if (firstLow < 0) {
                    firstLow = r;
                    lowHeight = h;
                }
                lastLow = r;
                ++lowCount;
            }
        }
        if (lowCount > 0)
            fail(t, QString(),
                 QStringLiteral("%1 row(s) lower than the font (rows %2..%3; row %2 is %4 px, "
                                "font needs %5 px%6)")
                     .arg(lowCount)
                     .arg(firstLow)
                     .arg(lastLow)
                     .arg(lowHeight)
                     .arg(fontHeight)
                     .arg(gridLine ? QStringLiteral(" + 1 grid line") : QString()));

        // With a grid line and a text margin of 3 px on each side, a column of 80 px leaves 80 - 1
        // - 6 = 73 px, and a row of 20 px leaves 19.
        auto cellRoom = [&](int r, int c) {
            return QSize(t->columnWidth(c) - gridLine - 2 * textMargin, t->rowHeight(r) - gridLine);
        };
        auto cellFont = [&](int r, int c) {
            // A grid view says itself which font it draws a cell with.
            if (auto *gv = qobject_cast<const platform::GridView *>(t); gv && gv->grid())
                return gv->cellFont(r, c);
            QFont f = t->font();
            const QVariant v = model->data(model->index(r, c, t->rootIndex()), Qt::FontRole);
            if (v.canConvert<QFont>())
                f = v.value<QFont>().resolve(f);
            return f;
        };
        // Shared by a grid's fixed cells and, through checkHeader(), by the header sections. Both
        // have to fit in width and in height.
        auto checkHeading = [&](const QString &text, const QFont &font, const QSize &room,
                                const QString &where) {
            if (text.trimmed().isEmpty())
                return;
            // Without flags, line breaks in the text start new lines, so a heading of two lines
            // needs the height of both, and an & is counted as a drawn character.
            const QSize need = QFontMetrics(font).size(0, text);
            if (need.width() > room.width() || need.height() > room.height())
                fail(t, text,
                     QStringLiteral("heading %1 needs %2, cell room is %3")
                         .arg(where, size(need), size(room.expandedTo(QSize(0, 0)))));
        };

        if (auto *gv = qobject_cast<const platform::GridView *>(t); gv && gv->grid()) {
            const platform::Grid *g = gv->grid();
            // Per column, the widest data text that does not fit (one failure a column).
            QList<int> overWidth(g->cols(), 0);
            QStringList overText(g->cols());
            // -1 marks a column in which no text is too wide; the loop at the end reports the
            // others.
            QList<int> overRow(g->cols(), -1);
            for (int r = 0; r < g->rows(); ++r) {
                if (t->isRowHidden(r) || t->rowHeight(r) <= 0)
                    continue;
                for (int c = 0; c < g->cols(); ++c) {
                    if (t->isColumnHidden(c) || t->columnWidth(c) <= 0)
                        continue;
                    QString text = g->textMatrix(r, c);
                    if (gv->trimsTrailingBlanks()) // the view does not draw them
                        while (text.endsWith(QLatin1Char(' ')))
                            text.chop(1);
                    // Each fixed cell is judged on its own and may give its own failure. Data
                    // cells go on below, where only the width is compared, since the row heights
                    // were checked above.
                    if (g->isFixedCell(r, c)) {
                        checkHeading(text, cellFont(r, c), cellRoom(r, c),
                                     QStringLiteral("cell %1,%2").arg(r).arg(c));
                        continue;
                    }
                    if (text.trimmed().isEmpty())
                        continue;
                    // In fractions of a pixel, as the style lays the text out: a text that
                    // needs part of a pixel more than the room is drawn cut.
                    const double need = QFontMetricsF(cellFont(r, c)).horizontalAdvance(text);
                    const int over = int(std::ceil(need)) - cellRoom(r, c).width();
                    // Keeps the worst text of the column. With a room of 73 px, a text of 73.2 px
                    // counts as 74 and is 1 px over; a later one of 80 px is 7 over and replaces
                    // it. On a tie the upper row stays.
                    if (over > 0 && over > overWidth[c]) {
                        overWidth[c] = over;
                        overText[c] = text;
                        overRow[c] = r;
                    }
                }
            }
            for (int c = 0; c < g->cols(); ++c)
                if (overRow[c] >= 0)
                    fail(t, overText[c],
                         QStringLiteral("cell %1,%2 is %3 px wider than its column (%4 px)")
                             .arg(overRow[c])
                             .arg(c)
                             .arg(overWidth[c])
                             .arg(t->columnWidth(c)));
        }
        checkHeader(t->horizontalHeader(), Qt::Horizontal, cols, checkHeading);
        checkHeader(t->verticalHeader(), Qt::Vertical, rows, checkHeading);
    }

    // Measures the sections of one header. The check is a template parameter because checkHeading
    // is a lambda, whose type has no name.
    template <typename Check>
    void checkHeader(const QHeaderView *h, Qt::Orientation o, int count, Check &check)
    {
        // A hidden header draws nothing, so its texts need no room.
        if (!h || !h->isVisible() || !h->model())
            return;
        const int margin = h->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, h);
        for (int s = 0; s < count; ++s) {
            if (h->isSectionHidden(s) || h->sectionSize(s) <= 0)
                continue;
            const QString text = h->model()->headerData(s, o, Qt::DisplayRole).toString();
            // The margin is taken off the width in both directions: a column section of 80 px with
            // a margin of 4 leaves 72 px and the full header height. For rows the section size is
            // the height and the header gives the width.
            const QSize room = o == Qt::Horizontal
                                   ? QSize(h->sectionSize(s) - 2 * margin, h->height())
                                   : QSize(h->width() - 2 * margin, h->sectionSize(s));
            check(text, h->font(), room,
                  QStringLiteral("%1 section %2")
                      .arg(o == Qt::Horizontal ? QStringLiteral("column") : QStringLiteral("row"))
                      .arg(s));
        }
    }

    // --- placement

    // Whether the children of w are controls placed by the window (not a widget's own parts).
    static bool ownsPlacedChildren(const QWidget *w)
    {
        return !(qobject_cast<const QAbstractScrollArea *>(w) ||
                 qobject_cast<const QComboBox *>(w) || qobject_cast<const QAbstractSpinBox *>(w) ||
                 qobject_cast<const QCalendarWidget *>(w) || qobject_cast<const QLineEdit *>(w) ||
                 qobject_cast<const QAbstractButton *>(w));
    }

    bool overlapAllowed(const QWidget *a, const QWidget *b) const
    {
        // A dialog's size grip lies over its corner, whatever the layout puts there.
        if (qobject_cast<const QSizeGrip *>(a) || qobject_cast<const QSizeGrip *>(b))
            return true;
        const QString na = a->objectName(), nb = b->objectName();
        auto names = [](const QString &pattern, const QString &name) {
            return !name.isEmpty() && (pattern == name || pattern == QLatin1String("*"));
        };
        // The order of the two names in a pair does not matter. The place of the star does:
        // ("box", "*") lets box overlap any widget that has a name, while ("*", "box") lets it
        // overlap unnamed ones as well.
        for (const auto &p : opt_.allowOverlap) {
            if ((p.first == na && names(p.second, nb)) || (p.first == nb && names(p.second, na)) ||
                (p.first == QLatin1String("*") && (p.second == na || p.second == nb)))
                return true;
        }
        return false;
    }

    // Deals with one level at a time: it gathers the visible children, checks their texts, then
    // how they lie among each other, and then goes down into each. Child windows are left out, as
    // they have their own coordinates on the screen.
    void walk(const QWidget *parent)
    {
        // Keeps the order of children(), which is the stacking order from bottom to top.
        // checkPlacement() and isBackdrop() rely on it to know which of two widgets lies below.
        QList<const QWidget *> shown;
        for (const QObject *o : parent->children()) {
            auto *w = qobject_cast<const QWidget *>(o);
            // Pages of a tab widget that are not in front are not visible, so they are checked
            // only if the caller brings them forward and checks again.
            if (!w || w->isWindow() || !w->isVisible())
                continue;
            // Qt's own parts of a widget (a toolbar's overflow button, a tab widget's pages)
            // are placed by Qt; only their children are checked.
            if (w->objectName().startsWith(QLatin1String("qt_"))) {
                walk(w);
                continue;
            }
            shown.append(w);
        }
        for (const QWidget *w : shown)
            checkWidget(w);
        checkPlacement(parent, shown);
        for (const QWidget *w : shown) {
            // The content of a scroll area is walked as a parent of its own. Its controls are held
            // against its full size, not against the part in view, so a control scrolled out of
            // sight is no failure.
            if (ownsPlacedChildren(w))
                walk(w);
            else if (auto *sa = qobject_cast<const QScrollArea *>(w); sa && sa->widget())
                walk(sa->widget());
        }
    }

    // A plain frame without controls in it, stacked below a control it wholly encloses, is a
    // box or line drawn behind that control.
    static bool isBackdrop(const QWidget *lower, const QWidget *upper)
    {
        // The class is compared exactly, not by a cast: a QLabel is a QFrame too, and a label
        // lying under another control must still be reported.
        if (lower->metaObject() != &QFrame::staticMetaObject ||
            !lower->findChildren<QWidget *>(Qt::FindDirectChildrenOnly).isEmpty())
            return false;
        return lower->geometry().contains(upper->geometry());
    }

    void checkPlacement(const QWidget *parent, const QList<const QWidget *> &shown)
    {
        for (const QWidget *w : shown) {
            // A child's geometry is in its parent's coordinates, as is the parent's rect(). In a
            // parent of 200x100, a control of 60x20 at 150,10 would reach x 209 and is reported.
            if (!parent->rect().contains(w->geometry()) &&
                !opt_.allowOutside.contains(w->objectName()))
                fail(w, QString(),
                     QStringLiteral("at %1 extends outside %2 (%3)")
                         .arg(place(w), describe(parent), size(parent->size())));
        }
        for (int i = 0; i < shown.size(); ++i) {
            // Starting after i takes each pair once and never sets a widget against itself. It
            // also makes a the lower and b the upper one, as isBackdrop() expects.
            for (int j = i + 1; j < shown.size(); ++j) {
                const QWidget *a = shown[i], *b = shown[j];
                // Controls that only touch share no pixel: one at x 0 with a width of 50 and a
                // neighbour at x 50 pass, while a neighbour at x 49 overlaps it by 1 px.
                const QRect common = a->geometry().intersected(b->geometry());
                if (common.isEmpty() || overlapAllowed(a, b) || isBackdrop(a, b))
                    continue;
                fail(a, QString(),
                     QStringLiteral("at %1 overlaps %2 at %3 by %4")
                         .arg(place(a), describe(b), place(b), size(common.size())));
            }
        }
    }

    // The rectangle a control's text takes in its parent: a label's text as aligned in its
    // contents, any other control whole.
    static QRect textRect(const QWidget *w)
    {
        if (auto *l = qobject_cast<const QLabel *>(w)) {
            // The empty rectangle tells checkOutline() that there is nothing here for a line to
            // cross.
            if (l->text().trimmed().isEmpty() || !l->pixmap().isNull())
                return QRect();
            int flags = int(l->alignment());
            if (l->wordWrap())
                flags |= Qt::TextWordWrap;
            // The contents rectangle is in the label's own coordinates. Moving the result by the
            // label's position brings it into the parent's, in which the outline is given.
            return l->fontMetrics()
                .boundingRect(l->contentsRect(), flags, l->text())
                .translated(l->pos());
        }
        return w->geometry();
    }

    void checkOutline(const PaintedOutline &outline)
    {
        // findChild() searches below a widget and does not consider the widget itself, so the top
        // is compared by name first.
        const QWidget *on =
            top_->objectName() == outline.on ? top_ : top_->findChild<const QWidget *>(outline.on);
        if (!on) {
            // A name that matches no widget is a failure, so that renaming the widget cannot
            // quietly turn this check off.
            failures_.append(QStringLiteral("no widget %1 paints an outline").arg(outline.on));
            return;
        }
        const QRect r = outline.rect;
        const int n = outline.width;
        // The outline as four bands: top, bottom, left and right. QRect's bottom() is the last row
        // inside, hence the + 1: a rectangle at 10,10 of 100x50 ends at row 59, and a line of 2 px
        // covers rows 58 and 59.
        const QRect lines[] = {QRect(r.left(), r.top(), r.width(), n),
                               QRect(r.left(), r.bottom() - n + 1, r.width(), n),
                               QRect(r.left(), r.top(), n, r.height()),
                               QRect(r.right() - n + 1, r.top(), n, r.height())};
        for (const QObject *o : on->children()) {
            auto *w = qobject_cast<const QWidget *>(o);
            if (!w || w->isWindow() || !w->isVisible())
                continue;
            const QRect text = textRect(w);
            if (text.isEmpty())
                continue;
            for (const QRect &line : lines)
                if (line.intersects(text)) {
                    fail(w, QString(),
                         QStringLiteral("its text at %1,%2 %3 lies on a line %4 paints at "
                                        "%5,%6 %7")
                             .arg(text.x())
                             .arg(text.y())
                             .arg(size(text.size()))
                             .arg(outline.on)
                             .arg(line.x())
                             .arg(line.y())
                             .arg(size(line.size())));
                    // One failure for a control is enough, even when its text lies on two lines at
                    // a corner.
                    break;
                }
        }
    }

    static QString place(const QWidget *w)
    {
        return QStringLiteral("%1,%2 %3").arg(w->x()).arg(w->y()).arg(size(w->size()));
    }

    const QWidget *top_;
    // A reference, not a copy: the options have to live as long as the checker. fitFailures() uses
    // the checker up within one statement, so its caller's options last long enough.
    const FitOptions &opt_;
    QStringList failures_;
};

} // namespace

QStringList fitFailures(const QWidget *top, const FitOptions &options)
{
    return FitChecker(top, options).run();
}

namespace {

// The folder of the pictures, made when missing; "" when TRIAL_GRAB_DIR is not set.
QString grabFolder()
{
    const QString dir = qEnvironmentVariable("TRIAL_GRAB_DIR");
    if (!dir.isEmpty())
        QDir().mkpath(dir);
    return dir;
}

} // namespace

// Without a picture folder this does nothing, so tests can call it in every run. A picture saved
// earlier under the same name is replaced.
void saveGrab(QWidget *window, const QString &name)
{
    if (const QString dir = grabFolder(); !dir.isEmpty())
        window->grab().save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
}

void savePicture(const QImage &picture, const QString &name)
{
    if (const QString dir = grabFolder(); !dir.isEmpty())
        picture.save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
}

void keepFile(const QString &file, const QString &name)
{
    if (const QString dir = grabFolder(); !dir.isEmpty()) {
        // QFile::copy() refuses to write over an existing file, so a copy left by an earlier run
        // has to go first or it would stay in place of the new one.
        QFile::remove(dir + QLatin1Char('/') + name);
        QFile::copy(file, dir + QLatin1Char('/') + name);
    }
}

// Adds the screen size, so that runs on different screens keep their pictures apart: "main"
// becomes "main-1024x768" on a screen of that size. Without a screen the name stays as it is.
QString onThisScreen(const QString &name)
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return name;
    return QStringLiteral("%1-%2x%3")
        .arg(name)
        .arg(screen->size().width())
        .arg(screen->size().height());
}

void showAndCheckFit(QWidget *window, const QString &name, const FitOptions &options)
{
    window->show();
    // When the wait fails, QVERIFY marks the test as failed and returns from this function only.
    // The caller goes on unless it looks at the test's state itself.
    QVERIFY(QTest::qWaitForWindowExposed(window, testsupport::kWaitMs));
    // Saved before the check, so that the picture is there whatever the check finds.
    saveGrab(window, onThisScreen(name));
    TRIAL_VERIFY_FITS(window, options);
}

namespace {

// The name the roads and keys checks give a shown window they check ("class objectName"); empty
// for a window they leave alone, or when they do not run on this screen.
QString checkedWindowName(const QWidget *window)
{
    if (!window || !window->isWindow() || !window->isVisible() || !roadsCheckRuns())
        return {};
    // The name comes from the meta-object, so a subclass declared without Q_OBJECT goes by the
    // name of its base class.
    const QString kind = QLatin1String(window->metaObject()->className());
    if (!checkedForRoadsAndKeys(kind))
        return {};
    return window->objectName().isEmpty() ? kind
                                          : kind + QStringLiteral(" ") + window->objectName();
}

} // namespace

QStringList windowRoadFailures(const QWidget *window, const FitOptions &options)
{
    const QString name = checkedWindowName(window);
    if (name.isEmpty())
        return {};
    // A window checked before gets its boxes checked that it did not show then.
    static QHash<QString, QSet<QString>> checked;
    // The table goes by class and object name, not by the window object, so a second window of the
    // same name continues with the set of the first. The [] makes an empty set the first time a
    // name comes up.
    return roadFailures(const_cast<QWidget *>(window), name, options.roads, &checked[name]);
}

namespace {

// With TRIAL_KEYS_LOG naming a file, each window the keys check runs on is added to it as a line
// "class objectName" (the program's test name before it), so that a run of the whole suite lists
// the windows it checks.
void noteKeysChecked(const QString &name)
{
    const QString log = qEnvironmentVariable("TRIAL_KEYS_LOG");
    if (log.isEmpty())
        return;
    QFile file(log);
    const QByteArray line =
        (QCoreApplication::applicationName() + QLatin1Char(' ') + name + QLatin1Char('\n'))
            .toUtf8();
    // Appending lets the test programs of a suite add to one file in turn. The flush brings out an
    // error, such as a full disk, that a buffered write would not show yet. A failure here gives a
    // warning and does not fail the test.
    if (!file.open(QIODevice::Append | QIODevice::Text) || file.write(line) != line.size() ||
        !file.flush())
        qWarning("the keys log %s could not be written: %s", qPrintable(log),
                 qPrintable(file.errorString()));
}

} // namespace

QStringList windowKeyFailures(const QWidget *window, const FitOptions &options)
{
    const QString name = checkedWindowName(window);
    if (name.isEmpty())
        return {};
    // A window checked before is walked again when it shows a control it did not show then.
    static QHash<QString, QSet<QString>> walked;
    // A reference into the table, so that keyFailures() works on the remembered set itself. No
    // other name may be added to the table while it is in use, since a growing hash can move its
    // entries.
    QSet<QString> &places = walked[name];
    const qsizetype before = places.size();
    QStringList failures = keyFailures(const_cast<QWidget *>(window), name, options.keys, &places);
    // A larger set means the walk reached something new, and only then is the window logged: 12
    // places before and 15 after give a line, 12 and 12 give none. Checking an unchanged window
    // again therefore does not fill the log.
    if (places.size() != before)
        noteKeysChecked(name);
    return failures;
}

} // namespace testsupport
