#include "gui/qt/ip_address_edit.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>

namespace {
// One octet: blank, or 0 to 255 in up to three digits.
const QRegularExpression kOctet(QStringLiteral("^([01]?[0-9]?[0-9]|2[0-4][0-9]|25[0-5])?$"));
}  // namespace

CIpAddressEdit::CIpAddressEdit(QWidget* parent) : QFrame(parent) {
    setFrameShape(QFrame::StyledPanel);
    setFrameShadow(QFrame::Sunken);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 0, 2, 0);
    layout->setSpacing(0);
    for (int i = 0; i < 4; ++i) {
        if (i > 0) layout->addWidget(new QLabel(QStringLiteral("."), this));
        auto* field = new QLineEdit(this);
        field->setFrame(false);
        field->setAlignment(Qt::AlignCenter);
        field->setMaxLength(3);
        field->setValidator(new QRegularExpressionValidator(kOctet, field));
        field->installEventFilter(this);
        // One tab stop for the whole control: Tab enters at the first field and leaves from any.
        field->setFocusPolicy(i == 0 ? Qt::StrongFocus : Qt::ClickFocus);
        connect(field, &QLineEdit::textEdited, this, [this, i] { OnFieldEdited(i); });
        layout->addWidget(field, 1);
        m_fields[static_cast<size_t>(i)] = field;
    }
    setFocusProxy(m_fields[0]);
}

CIpAddressEdit::~CIpAddressEdit() = default;

void CIpAddressEdit::SetAddress(uint32_t address) {
    for (size_t i = 0; i < 4; ++i) {
        const uint32_t octet = (address >> (24 - 8 * i)) & 0xFFu;
        m_fields[i]->setText(QString::number(octet));
    }
}

uint32_t CIpAddressEdit::GetAddress() const {
    uint32_t address = 0;
    for (size_t i = 0; i < 4; ++i) {
        // The validator keeps a field blank or within 0..255; blank reads as 0.
        const uint32_t octet = m_fields[i]->text().toUInt() & 0xFFu;
        address |= octet << (24 - 8 * i);
    }
    return address;
}

void CIpAddressEdit::ClearAddress() {
    for (QLineEdit* field : m_fields) field->clear();
}

bool CIpAddressEdit::IsBlank() const {
    for (const QLineEdit* field : m_fields) {
        if (!field->text().isEmpty()) return false;
    }
    return true;
}

QLineEdit* CIpAddressEdit::Field(int index) const {
    return m_fields.at(static_cast<size_t>(index));
}

void CIpAddressEdit::OnFieldEdited(int index) {
    // A full field moves on to the next one, as the platform's control does.
    if (index < 3 && m_fields[static_cast<size_t>(index)]->text().size() == 3) {
        QLineEdit* next = m_fields[static_cast<size_t>(index) + 1];
        next->setFocus();
        next->selectAll();
    }
}

bool CIpAddressEdit::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        for (size_t i = 0; i < 4; ++i) {
            if (watched == m_fields[i]) return OnFieldKey(i, *key);
        }
    }
    return QFrame::eventFilter(watched, event);
}

void CIpAddressEdit::MoveToField(size_t index, bool atEnd) {
    QLineEdit* field = m_fields[index];
    field->setFocus(Qt::OtherFocusReason);
    if (atEnd)
        field->end(false);
    else
        field->home(false);
}

bool CIpAddressEdit::OnFieldKey(size_t i, const QKeyEvent& key) {
    QLineEdit* field = m_fields[i];
    const bool noSelection = !field->hasSelectedText();
    const bool atStart = noSelection && field->cursorPosition() == 0;
    const bool atEnd = noSelection && field->cursorPosition() == field->text().size();
    const bool backtab = key.key() == Qt::Key_Backtab ||
                         (key.key() == Qt::Key_Tab && (key.modifiers() & Qt::ShiftModifier));
    if (backtab && i > 0) {
        // Shift+Tab leaves the control as from its first field, not into that field.
        LeaveBackwards();
        return true;
    }
    if ((key.key() == Qt::Key_Period || key.key() == Qt::Key_Space) && i < 3) {
        // '.' and Space move to the next field unless this one is still blank.
        if (!field->text().isEmpty()) {
            m_fields[i + 1]->setFocus(Qt::OtherFocusReason);
            m_fields[i + 1]->selectAll();
        }
        return true;
    }
    if (key.key() == Qt::Key_Space) return true;  // never typed into a field
    if (key.key() == Qt::Key_Right && key.modifiers() == Qt::NoModifier && atEnd && i < 3) {
        MoveToField(i + 1, false);
        return true;
    }
    if (key.key() == Qt::Key_Left && key.modifiers() == Qt::NoModifier && atStart && i > 0) {
        MoveToField(i - 1, true);
        return true;
    }
    if (key.key() == Qt::Key_Backspace && atStart && i > 0) {
        MoveToField(i - 1, true);
        return true;
    }
    return false;
}

void CIpAddressEdit::LeaveBackwards() {
    // The tab stop before the control: the first widget before the first field that takes
    // the focus by Tab.
    QWidget* w = m_fields[0]->previousInFocusChain();
    while (w != nullptr && w != m_fields[0]) {
        if ((w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && w->isEnabled() &&
            w->isVisibleTo(window()) && !isAncestorOf(w) && w->window() == window()) {
            w->setFocus(Qt::BacktabFocusReason);
            return;
        }
        w = w->previousInFocusChain();
    }
}
