/*
 * Asks for the nick and password of the first administrator and hands the three texts to the
 * caller. It compares and stores nothing itself, so the caller must do that after the dialog is
 * accepted. The fields belong to the dialog and are deleted with it, so the texts must be read
 * while it exists.
 */
#include "main_window/ui/FirstAdminDialog.h"

#include "core/ui/PlaceWindow.h"
#include "core/ui/TabOrderFromLayout.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vf::mw {

FirstAdminDialog::FirstAdminDialog(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FirstAdminDialog"));
    setWindowTitle(QStringLiteral("Primer Administrador"));
    auto* v = new QVBoxLayout(this);
    v->addWidget(new QLabel(QStringLiteral("La base de datos no tiene usuarios.\n"
                                           "Cree el administrador, que tendrá acceso a todo el sistema."),
        this));
    auto* form = new QFormLayout;
    m_nick = new QLineEdit(this);
    m_nick->setObjectName(QStringLiteral("TxtNick"));
    // Typing and pasting both stop at 30 characters; the password fields set no such limit here.
    m_nick->setMaxLength(30);
    m_password = new QLineEdit(this);
    m_password->setObjectName(QStringLiteral("TxtPass"));
    m_password->setEchoMode(QLineEdit::Password);
    m_repeated = new QLineEdit(this);
    m_repeated->setObjectName(QStringLiteral("TxtPass2"));
    m_repeated->setEchoMode(QLineEdit::Password);
    form->addRow(QStringLiteral("Usuario (Nick):"), m_nick);
    form->addRow(QStringLiteral("Password:"), m_password);
    form->addRow(QStringLiteral("Repetir Password:"), m_repeated);
    v->addLayout(form);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // The standard buttons keep their roles, so accepted and rejected still fire under the Spanish
    // captions.
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Aceptar"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Cancelar"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    v->addWidget(buttons);
    // Both calls come last, when all the fields and buttons are in the layout.
    vf::ui::tabOrderFromLayout(this);
    vf::ui::placeWindow(this);
}

// The text is returned as typed, including spaces at either end.
QString FirstAdminDialog::nick() const
{
    return m_nick->text();
}
QString FirstAdminDialog::password() const
{
    return m_password->text();
}
QString FirstAdminDialog::repeated() const
{
    return m_repeated->text();
}

} // namespace vf::mw
