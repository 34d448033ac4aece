#pragma once
// An IPv4 address entry like the platform's IP address control: four fields of 0 to 255 that
// read as one 32-bit value in host order, first field in the most significant byte. A blank
// field reads as 0; a cleared control shows four blank fields. The control is one tab stop:
// '.', Space and the right arrow at a field's end move to the next field, Backspace and the
// left arrow at a field's start to the one before.
#include <QFrame>
#include <array>
#include <cstdint>

class QKeyEvent;
class QLineEdit;

class CIpAddressEdit : public QFrame {
    Q_OBJECT
public:
    explicit CIpAddressEdit(QWidget* parent = nullptr);
    ~CIpAddressEdit() override;

    void SetAddress(uint32_t address);
    uint32_t GetAddress() const;
    void ClearAddress();
    // True when all four fields are blank.
    bool IsBlank() const;
    // Field 0 is the most significant byte; for typing into it.
    QLineEdit* Field(int index) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OnFieldEdited(int index);
    // Moving between the fields: true when the key was taken.
    bool OnFieldKey(size_t index, const QKeyEvent& key);
    void MoveToField(size_t index, bool atEnd);
    void LeaveBackwards();

    std::array<QLineEdit*, 4> m_fields{};
};
