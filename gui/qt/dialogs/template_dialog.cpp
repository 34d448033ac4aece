/*
 * Builds a dialog from a loaded template in two stages. The constructor sets what the window
 * itself needs (font, base units, title, frame and size), and Create later makes the controls,
 * enters them in the ID map and wires their buttons. From then on button clicks and the Enter key
 * meet in OnCommand, which sends the OK and Cancel IDs to OnOK and OnCancel; by default these end
 * the modal loop through EndDialog. Create is separate from the constructor because CreateControl
 * and OnInitDialog are virtual, and overrides in a derived class are not reached while the base is
 * being constructed.
 */
#include "gui/qt/dialogs/template_dialog.h"

#include <QAbstractItemView>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>

#include "gui/qt/dialogs/picture_label.h"
#include "gui/qt/dialogs/resources.h"

CTemplateDialog::CTemplateDialog(int templateId, QWidget* parent)
    : QDialog(parent), m_template(CDialogResource::Load(templateId)) {
    // The font comes first: the base units are measured from it, and ApplyWindowStyle needs those
    // units to turn the template's size into pixels.
    setFont(m_template.Font());
    m_baseUnits = CDialogResource::BaseUnits(font());
    setWindowTitle(m_template.Caption());
    ApplyWindowStyle();
}

CTemplateDialog::~CTemplateDialog() = default;

// Qt::CustomizeWindowHint turns off Qt's default title-bar hints, so the window asks just for the
// parts whose styles the template names. A template without "sizing" gets a fixed size.
void CTemplateDialog::ApplyWindowStyle() {
    Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint;
    if (m_template.HasStyle("caption")) flags |= Qt::WindowTitleHint;
    if (m_template.HasStyle("sysmenu"))
        flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (m_template.HasStyle("minimizebox")) flags |= Qt::WindowMinimizeButtonHint;
    if (m_template.HasStyle("maximizebox")) flags |= Qt::WindowMaximizeButtonHint;
    if (m_template.HasStyle("sysmodal")) flags |= Qt::WindowStaysOnTopHint;
    setWindowFlags(flags);
    const QSize size = CDialogResource::ToPixels(m_template.Size(), m_baseUnits);
    if (m_template.HasStyle("sizing"))
        resize(size);
    else
        setFixedSize(size);
}

bool CTemplateDialog::Create() {
    // The flag is set before any work, so a second call builds nothing and runs no second
    // OnInitDialog; it just repeats whether the template was valid.
    if (m_bCreated) return m_template.IsValid();
    m_bCreated = true;
    if (!m_template.IsValid()) return false;
    QWidget* previousTabStop = nullptr;
    QWidget* firstTabStop = nullptr;
    for (const DialogControl& c : m_template.Controls()) {
        QWidget* w = CreateControl(c, this);
        // A kind that CreateControl does not know is left out: it gets no map entry and no place
        // in the tab order.
        if (w == nullptr) continue;
        if (c.kind == "icon" || c.kind == "bitmap") {
            // Pictures size themselves to their image, as static picture controls do.
            w->move(CDialogResource::ToPixels(c.rect, m_baseUnits).topLeft());
            w->adjustSize();
        } else {
            w->setGeometry(CDialogResource::ToPixels(c.rect, m_baseUnits));
        }
        if (c.kind == "groupbox") w->lower();  // frames stay behind the fields they frame
        w->setEnabled(c.enabled);
        w->setVisible(c.visible);
        // Tab stops are chained pairwise in template order. With stops A, B and C the calls are
        // (A, B) and (B, C); a control without the style between them is skipped and takes no
        // focus by click either.
        if (c.tabStop) {
            w->setFocusPolicy(Qt::StrongFocus);
            if (previousTabStop != nullptr) setTabOrder(previousTabStop, w);
            previousTabStop = w;
            // A hidden or disabled control stays in the tab chain but cannot receive the initial
            // focus, so the first usable one is remembered separately.
            if (firstTabStop == nullptr && c.visible && c.enabled) firstTabStop = w;
        } else {
            w->setFocusPolicy(Qt::NoFocus);
        }
        if (auto* button = qobject_cast<QPushButton*>(w)) {
            // The ID is copied because the connection outlives the loop's reference to the
            // control. The click calls the virtual OnCommand, so a derived dialog sees it first.
            const int id = c.id;
            connect(button, &QPushButton::clicked, this, [this, id] { OnCommand(id); });
        }
        // Negative IDs are not entered, so Item(-1) is null; keyPressEvent relies on this when the
        // template has no default button. If an ID occurs twice, Item gives the later control.
        if (c.id >= 0) m_items.insert(c.id, w);
        if (c.isDefault) m_defaultId = c.id;
    }
    // OnInitDialog runs when every control is in the map, so it can use Item freely. By returning
    // false it keeps the focus it has set itself.
    if (OnInitDialog() && firstTabStop != nullptr) firstTabStop->setFocus(Qt::OtherFocusReason);
    return true;
}

// The caller sets position, enabled state, visibility and focus policy afterwards; only what
// depends on the kind is set here. The parent owns the new widget.
QWidget* CTemplateDialog::CreateControl(const DialogControl& c, QWidget* parent) {
    if (c.kind == "pushbutton") {
        auto* b = new QPushButton(c.text, parent);
        b->setDefault(c.isDefault);
        return b;
    }
    if (c.kind == "static") {
        auto* l = new QLabel(c.text, parent);
        l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        return l;
    }
    if (c.kind == "groupbox") return new QGroupBox(c.text, parent);
    if (c.kind == "edit" || c.kind == "ipaddress") {
        auto* e = new QLineEdit(c.text, parent);
        e->setFrame(c.style.contains("border") || c.kind == "ipaddress");
        if (c.style.contains("password")) e->setEchoMode(QLineEdit::Password);
        if (c.style.contains("readonly")) e->setReadOnly(true);
        return e;
    }
    if (c.kind == "listbox") {
        auto* l = new QListWidget(parent);
        if (c.style.contains("noselection")) l->setSelectionMode(QAbstractItemView::NoSelection);
        l->setSortingEnabled(c.style.contains("sort"));
        return l;
    }
    if (c.kind == "listview") {
        auto* v = new QTableView(parent);
        v->verticalHeader()->hide();
        v->setSelectionMode(c.style.contains("multiselect") ? QAbstractItemView::ExtendedSelection
                                                            : QAbstractItemView::SingleSelection);
        v->setWordWrap(false);
        return v;
    }
    if (c.kind == "icon") {
        auto* l = new QLabel(parent);
        l->setPixmap(CResources::Icon(c.resource).pixmap(32, 32));
        return l;
    }
    if (c.kind == "bitmap") return new CPictureLabel(CResources::BitmapImage(c.resource), parent);
    return nullptr;
}

int CTemplateDialog::DoModal() {
    Create();
    return exec();
}

// QDialog::done hides the dialog and makes exec return `result`, which DoModal passes on to its
// caller.
void CTemplateDialog::EndDialog(int result) { done(result); }

bool CTemplateDialog::OnCommand(int id) {
    if (id == kIdOk) {
        OnOK();
        return true;
    }
    if (id == kIdCancel) {
        OnCancel();
        return true;
    }
    return false;
}

// There is no loop back here, since the default OnCancel ends in done and not in reject. An
// override of OnCancel that does not call EndDialog keeps the dialog open.
void CTemplateDialog::reject() { OnCancel(); }

void CTemplateDialog::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // A focused push button takes Enter itself (Qt's auto-default). Otherwise Enter issues the
    // template's default button, or kIdOk when the template has none, as a Windows dialog does.
    if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier &&
        qobject_cast<QPushButton*>(focusWidget()) == nullptr) {
        const auto* defaultButton = qobject_cast<QPushButton*>(Item(m_defaultId));
        // A missing or hidden default button makes Enter act as OK. A visible but disabled one
        // swallows the key, so Enter cannot issue a command that the user could not click.
        if (defaultButton == nullptr || !defaultButton->isVisible()) {
            OnCommand(kIdOk);
        } else if (defaultButton->isEnabled()) {
            OnCommand(m_defaultId);
        }
        return;
    }
    QDialog::keyPressEvent(event);
}
