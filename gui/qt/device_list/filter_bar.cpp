/*
 * Runs the filter field: typed text goes straight to the shown-rows model, whose row signals bring
 * the count label up to date. Open and Close switch the bar's visibility and call the window's
 * layout callback only when it really changes. The event filter on the field turns Escape into
 * Close and Enter into a focus move.
 */
#include "gui/qt/device_list/filter_bar.h"

#include <QAction>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>

#include "gui/qt/device_list/shown_device_rows.h"

CFilterBar::CFilterBar(QWidget* window, QTableView* list, CShownDeviceRows* shown,
                       std::function<void()> layout)
    : QWidget(window),
      m_pList(list),
      m_pShown(shown),
      m_layout(std::move(layout)),
      m_pField(new QLineEdit(this)),
      m_pCount(new QLabel(this)),
      m_pEntry(new QAction(tr("Filter"), this)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(m_pField, 1);
    row->addWidget(m_pCount);
    m_pField->setPlaceholderText(tr("Filter"));
    m_pField->installEventFilter(this);
    connect(m_pField, &QLineEdit::textChanged, m_pShown, &CShownDeviceRows::SetText);

    m_pEntry->setShortcut(QKeySequence::Find);
    m_pEntry->setShortcutContext(Qt::WindowShortcut);
    window->addAction(m_pEntry);
    connect(m_pEntry, &QAction::triggered, this, [this] { Open(); });

    // The count follows the model's signals rather than the typing, so rows that come or go for
    // other reasons update it too.
    for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        connect(m_pShown, signal, this, [this] { UpdateCount(); });
    connect(m_pShown, &QAbstractItemModel::modelReset, this, [this] { UpdateCount(); });
    connect(m_pShown, &QAbstractItemModel::layoutChanged, this, [this] { UpdateCount(); });
    UpdateCount();
    // An explicit hide keeps the bar hidden when its window is shown; a child widget would
    // otherwise appear along with it.
    hide();
}

CFilterBar::~CFilterBar() = default;

void CFilterBar::Open() {
    // The clear button's icon is loaded here, not with the window: reading it costs the
    // window's start-up about a millisecond, and most sessions never filter.
    m_pField->setClearButtonEnabled(true);
    const bool wasHidden = isHidden();
    show();
    raise();
    if (wasHidden) m_layout();
    m_pField->setFocus(Qt::ShortcutFocusReason);
    m_pField->selectAll();
}

void CFilterBar::Close() {
    // Clearing emits textChanged, which passes the empty text to the model; without it rows would
    // stay filtered out with no field in sight to explain why.
    m_pField->clear();
    const bool wasShown = !isHidden();
    hide();
    if (wasShown) m_layout();
    m_pList->setFocus(Qt::OtherFocusReason);
}

QString CFilterBar::CountText() const {
    return tr("%1 of %2 devices").arg(m_pShown->rowCount()).arg(m_pShown->AllRowCount());
}

void CFilterBar::UpdateCount() { m_pCount->setText(CountText()); }

bool CFilterBar::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_pField && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Escape) {
            Close();
            // Returning true consumes the key, so neither the field nor its parents act on Escape
            // as well.
            return true;
        }
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            m_pList->setFocus(Qt::OtherFocusReason);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
