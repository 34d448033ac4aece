#pragma once
// A modal dialog from one of the program's dialog resources. Derived dialogs answer the
// messages they care for; the rest go to the system's dialog handling.
#include <windows.h>

class CDialogBase {
public:
    explicit CDialogBase(int templateId) : m_nTemplateId(templateId) {}
    CDialogBase(const CDialogBase&) = delete;
    CDialogBase& operator=(const CDialogBase&) = delete;
    virtual ~CDialogBase() = default;

    // Shows the dialog and returns its result once it is closed.
    INT_PTR DoModal(HWND owner);
    HWND Handle() const { return m_hWnd; }
    HWND Item(int id) const { return GetDlgItem(m_hWnd, id); }

protected:
    // TRUE lets the system place the focus.
    virtual BOOL OnInitDialog() { return TRUE; }
    // A command from a control or menu; true when handled.
    virtual bool OnCommand(int id, int code);
    // A notification from a control; true when handled (*result is the answer).
    virtual bool OnNotify(const NMHDR& header, LRESULT* result);
    // Any other message; true when handled.
    virtual bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
    // Ends the dialog. A system menu still open (menu mode) is closed first: ending a dialog
    // while it is open can leave the modal loop waiting.
    void End(INT_PTR result);

private:
    static INT_PTR CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    int m_nTemplateId;
    HWND m_hWnd = nullptr;
};
