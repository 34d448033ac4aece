#pragma once
// A QDialog built from a numbered dialog resource (CDialogResource): caption, font, size and
// every control placed in pixels from dialog units, in template (= tab) order. It runs like a
// platform dialog: DoModal -> Create (controls + OnInitDialog once) -> modal loop -> EndDialog
// code.
#include <QDialog>
#include <QMap>

#include "gui/qt/dialogs/dialog_resource.h"

class QKeyEvent;

class CTemplateDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr int kIdOk = 1;      // OK button and the dialog's default command
    static constexpr int kIdCancel = 2;  // Cancel/Exit button, Escape, close box

    explicit CTemplateDialog(int templateId, QWidget* parent = nullptr);
    ~CTemplateDialog() override;

    // Creates the controls and runs OnInitDialog (both once), then the modal loop. Returns the
    // code handed to EndDialog: kIdOk, kIdCancel (also Escape and the close box) or another.
    int DoModal();
    // Creates the controls and runs OnInitDialog without showing the dialog; later calls do
    // nothing. Returns false when the template could not be read.
    bool Create();
    // Ends the modal loop with `result`.
    void EndDialog(int result);

    // The control with template ID `id`, or null (also before Create).
    QWidget* Item(int id) const { return m_items.value(id, nullptr); }
    template <class T>
    T* ItemAs(int id) const {
        return qobject_cast<T*>(Item(id));
    }
    const CDialogResource& Template() const { return m_template; }
    // Dialog base units of the template font (pixels per 4 x 8 dialog units).
    QSize BaseUnits() const { return m_baseUnits; }

    // Push-button clicks and menu commands arrive here with their ID. The base handles kIdOk
    // (OnOK) and kIdCancel (OnCancel); returns true when the command was handled.
    virtual bool OnCommand(int id);
    // Escape and the close box come here: they run OnCancel.
    void reject() override;

protected:
    // Makes the widget for one template control; override to supply special kinds (e.g. an
    // IP address field for "ipaddress"). The base makes plain Qt widgets for every kind.
    virtual QWidget* CreateControl(const DialogControl& control, QWidget* parent);
    // Runs once, after every control exists. true: focus goes to the first tab stop.
    virtual bool OnInitDialog() { return true; }
    virtual void OnOK() { EndDialog(kIdOk); }
    virtual void OnCancel() { EndDialog(kIdCancel); }

    // Enter outside a push button issues the template's default button, or kIdOk.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void ApplyWindowStyle();

    CDialogResource m_template;
    QSize m_baseUnits;
    QMap<int, QWidget*> m_items;
    bool m_bCreated = false;
    int m_defaultId = -1;  // the template's default push button, -1 when it has none
};
