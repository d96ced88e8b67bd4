#pragma once

#include <QDialog>

class QLineEdit;

namespace vf::mw {

// The first administrator of a database without users: nick and password typed twice.
class FirstAdminDialog : public QDialog {
    Q_OBJECT
public:
    explicit FirstAdminDialog(QWidget* parent = nullptr);
    QString nick() const;
    QString password() const;
    QString repeated() const;

private:
    QLineEdit* m_nick;
    QLineEdit* m_password;
    QLineEdit* m_repeated;
};

} // namespace vf::mw
