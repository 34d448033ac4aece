/*
 * Ties a dialog resource to a C++ object. DoModal passes the object as the creation parameter,
 * Proc stores it with the window at WM_INITDIALOG, and later messages become calls of the virtual
 * handlers. A handler that returns false leaves its message to the system.
 */
#include "gui/win32/dialog_base.h"

INT_PTR CDialogBase::DoModal(HWND owner) {
    return DialogBoxParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(m_nTemplateId), owner, Proc,
                           reinterpret_cast<LPARAM>(this));
}

bool CDialogBase::OnCommand(int id, int /*code*/) {
    if (id == IDOK || id == IDCANCEL) {
        End(id);
        return true;
    }
    return false;
}

bool CDialogBase::OnNotify(const NMHDR& /*header*/, LRESULT* /*result*/) { return false; }

bool CDialogBase::OnMessage(UINT, WPARAM, LPARAM, LRESULT*) { return false; }

void CDialogBase::End(INT_PTR result) {
    EndMenu();
    EndDialog(m_hWnd, result);
}

INT_PTR CALLBACK CDialogBase::Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    CDialogBase* self = nullptr;
    if (message == WM_INITDIALOG) {
        self = reinterpret_cast<CDialogBase*>(lParam);
        self->m_hWnd = window;
        SetWindowLongPtrW(window, DWLP_USER, lParam);
        return self->OnInitDialog();
    }
    self = reinterpret_cast<CDialogBase*>(GetWindowLongPtrW(window, DWLP_USER));
    // Some messages, WM_SETFONT among them, arrive before WM_INITDIALOG, when no object is stored
    // yet.
    if (self == nullptr) return FALSE;
    LRESULT result = 0;
    switch (message) {
        case WM_COMMAND:
            return self->OnCommand(LOWORD(wParam), HIWORD(wParam)) ? TRUE : FALSE;
        case WM_NOTIFY:
            if (!self->OnNotify(*reinterpret_cast<const NMHDR*>(lParam), &result)) return FALSE;
            // The return value only says that the message was handled; the sender gets its answer
            // from DWLP_MSGRESULT.
            SetWindowLongPtrW(window, DWLP_MSGRESULT, result);
            return TRUE;
        default:
            if (!self->OnMessage(message, wParam, lParam, &result)) return FALSE;
            SetWindowLongPtrW(window, DWLP_MSGRESULT, result);
            return TRUE;
    }
}
