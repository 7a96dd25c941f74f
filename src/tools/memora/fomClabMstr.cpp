#include "fomClabMstr.h"

#include "ClubTableModel.h"

#include "common/ClubMaster.h"
#include "platform/FieldValidator.h"
#include "platform/Grid.h"
#include "platform/MsgBox.h"
#include "platform/messaging.h"
#include "platform/paths.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableView>

namespace memora {

namespace {

QRect twips(int left, int top, int width, int height)
{
    return QRect(platform::twipsToPixels(left), platform::twipsToPixels(top),
                 platform::twipsToPixels(width), platform::twipsToPixels(height));
}

// The grid's editor: a club name is one line, so a pasted line end is dropped without a word
// (Enter typed stores the name).
class NameDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override
    {
        QWidget *editor = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto *line = qobject_cast<QLineEdit *>(editor))
            new platform::LengthValidator(line, 0);
        return editor;
    }
};

constexpr char kClassName[] = "fomClabMstr";
constexpr int kMaxWidth = 6300;  // twips
constexpr int kMaxHeight = 5300; // twips

} // namespace

QString fomClabMstr::caption()
{
    return QStringLiteral("クラブマスターメンテ");
}

bool fomClabMstr::activateRunningCopy()
{
    const platform::messaging::Handle running =
        platform::messaging::FindWindow(kClassName, caption().toStdString());
    if (running == 0)
        return false;
    platform::messaging::Message m;
    m.msg = kBringToFront;
    return platform::messaging::send(running, m).has_value();
}

fomClabMstr::fomClabMstr(QWidget *parent)
    : QMainWindow(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                              Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("fomClabMstr"));
    setWindowTitle(caption());
    build();
    registration_ = platform::messaging::WindowRegistration::attach(this, kClassName);
    if (registration_)
        registration_->setHandler([this](const platform::messaging::Message &m) -> std::int64_t {
            if (m.msg != kBringToFront)
                return 0;
            showNormal();
            raise();
            activateWindow();
            emit broughtToFront();
            return 1;
        });
}

fomClabMstr::~fomClabMstr() = default;

void fomClabMstr::build()
{
    auto *central = new QWidget(this);
    setCentralWidget(central);
    resize(platform::twipsToPixels(6180), platform::twipsToPixels(4890));
    setMaximumSize(platform::twipsToPixels(kMaxWidth), platform::twipsToPixels(kMaxHeight));
    move(platform::twipsToPixels(3420), platform::twipsToPixels(1770));
    model_ = new ClubTableModel(this);
    DBGrid1 = new QTableView(central);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setModel(model_);
    DBGrid1->setGeometry(twips(390, 315, 5340, 3810));
    DBGrid1->horizontalHeader()->resizeSection(0, platform::twipsToPixels(3600));
    DBGrid1->verticalHeader()->setDefaultSectionSize(DBGrid1->fontMetrics().height() + 6);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    // The arrows move between the cells; Tab goes on to the buttons.
    DBGrid1->setTabKeyNavigation(false);
    DBGrid1->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked |
                             QAbstractItemView::EditKeyPressed);
    DBGrid1->installEventFilter(this);
    DBGrid1->setItemDelegate(new NameDelegate(DBGrid1));
    Data1 = new QLabel(central);
    Data1->setObjectName(QStringLiteral("Data1"));
    Data1->setFrameShape(QFrame::Panel);
    Data1->setFrameShadow(QFrame::Sunken);
    Data1->setGeometry(twips(345, 4230, 2355, 375));
    static const struct
    {
        const char16_t *caption;
        int left, width;
    } buttons[4] = {{u"行削除", 2865, 735},
                    {u"ソート", 3600, 705},
                    {u"再表示", 4305, 750},
                    {u"終了", 5055, 660}};
    QPushButton **targets[4] = {&Command1, &Command2, &Command3, &Command4};
    for (int i = 0; i < 4; ++i) {
        auto *b = new QPushButton(QString::fromUtf16(buttons[i].caption), central);
        b->setObjectName(QStringLiteral("Command%1").arg(i + 1));
        b->setAutoDefault(false);
        b->setGeometry(twips(buttons[i].left, 4245, buttons[i].width, 345));
        *targets[i] = b;
    }
    connect(Command1, &QPushButton::clicked, this, &fomClabMstr::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &fomClabMstr::Command2_Click);
    connect(Command3, &QPushButton::clicked, this, &fomClabMstr::Command3_Click);
    connect(Command4, &QPushButton::clicked, this, &fomClabMstr::Command4_Click);
    // A refused store is told once the grid has finished the edit: the store runs inside the
    // editor's commit, and a box shown there would close and delete that editor under the grid.
    connect(model_, &ClubTableModel::storeFailed, this, &fomClabMstr::report, Qt::QueuedConnection);
    connect(model_, &QAbstractItemModel::modelReset, this, &fomClabMstr::Data1_Reposition);
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &fomClabMstr::Data1_Reposition);
    qApp->installEventFilter(this);
}

void fomClabMstr::Form_Load()
{
    masterPath_ =
        common::ClubMaster::pathIn(QString::fromStdString(platform::paths::programFolder()));
    openMaster();
    DBGrid1->setCurrentIndex(model_->index(0, 0));
    Data1_Reposition();
}

bool fomClabMstr::openMaster()
{
    if (model_->open(masterPath_))
        return true;
    report(QStringLiteral("クラブマスターを開けません。\r") + masterPath_ + QLatin1Char('\r') +
           model_->error());
    return false;
}

void fomClabMstr::report(const QString &text)
{
    platform::msgBox(text, platform::MsgButtons::Ok, platform::MsgIcon::None, caption(), 1, this);
}

void fomClabMstr::reload(bool byName)
{
    // A master that could not be opened is opened again: it may be sound by now, and when it is
    // not the box names the file and the reason as at the start.
    if ((model_->isOpen() || openMaster()) && !model_->reload(byName))
        report(model_->error());
    DBGrid1->setCurrentIndex(model_->index(0, 0));
}

void fomClabMstr::Command1_Click()
{
    const QModelIndex current = DBGrid1->currentIndex();
    const int row = current.isValid() ? current.row() : -1;
    if (!model_->deleteRow(row)) {
        report(model_->error());
        reload(false);
        DBGrid1->setCurrentIndex(model_->index(model_->clubCount(), 0));
        return;
    }
    // The next club is current, or the last one when the deleted club was the last.
    const int next = row < model_->clubCount() ? row : model_->clubCount() - 1;
    DBGrid1->setCurrentIndex(model_->index(std::max(0, next), current.column()));
    Data1_Reposition();
}

void fomClabMstr::Command2_Click()
{
    reload(true);
}

void fomClabMstr::Command3_Click()
{
    reload(false);
}

void fomClabMstr::Command4_Click()
{
    close();
}

void fomClabMstr::Data1_Reposition()
{
    const QModelIndex current = DBGrid1->currentIndex();
    if (!current.isValid() || model_->isNewRecordRow(current.row()))
        Data1->setText(QStringLiteral("　新規入力"));
    else
        Data1->setText(QStringLiteral("ﾚｺｰﾄﾞ : ") + QString::number(current.row() + 1));
}

bool fomClabMstr::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType() ||
        static_cast<QWidget *>(watched)->window() != this)
        return QMainWindow::eventFilter(watched, event);
    auto *ke = static_cast<QKeyEvent *>(event);
    // Ctrl+R reloads wherever the focus is.
    if (ke->key() == Qt::Key_R && ke->modifiers() == Qt::ControlModifier) {
        Command3_Click();
        return true;
    }
    // Enter in the grid goes down to the same column of the next row.
    // An edit ends first: the editor stores its text once the key is handled, then the move.
    if (watched == DBGrid1 && (ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter)) {
        const QWidget *focus = QApplication::focusWidget();
        if (focus && focus != DBGrid1 && DBGrid1->isAncestorOf(focus)) // the cell editor
            QMetaObject::invokeMethod(this, &fomClabMstr::moveDown, Qt::QueuedConnection);
        else
            moveDown();
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

void fomClabMstr::moveDown()
{
    const QModelIndex current = DBGrid1->currentIndex();
    const int row = std::min(current.row() + 1, model_->rowCount() - 1);
    DBGrid1->setCurrentIndex(model_->index(row, std::max(0, current.column())));
}

void fomClabMstr::resizeEvent(QResizeEvent *e)
{
    QMainWindow::resizeEvent(e);
}

} // namespace memora
