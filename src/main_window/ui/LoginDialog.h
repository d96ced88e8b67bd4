#pragma once

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace vf::mw {

// frmAcceso: signs a user in. At start-up it opens the shared connection from
// "conexion.txt"; in change-user mode (Cambio_Usuario) it keeps the main window's one.
class LoginDialog : public QDialog {
    Q_OBJECT
public:
    enum class Mode { Startup, ChangeUser };
    LoginDialog(Mode mode, const QString& databasePassword, QWidget* parent = nullptr);
    ~LoginDialog() override;

    // Runs the opening steps (Abrir_Base, Abrir_Seteos); called once before showing.
    void open();
    bool updateCheck() const;

    // "Aceptar": true when the user signed in (the dialog is then accepted).
    bool aceptar();
    void conectar();
    void recuperar();

    QComboBox* nickBox() const { return m_nick; }
    QLineEdit* passwordBox() const { return m_password; }
    QLabel* empresaLabel() const { return m_empresa; }

protected:
    void done(int r) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void abrirBase();
    void fillNicks(const QStringList& nicks);
    void offerFirstAdministrator();
    // No database to open: choose its file, or, when asked, create a new one.
    void offerDatabaseChoice();
    // The typed user, when he may use the command id/key ("Conectar", "Recuperar BKP").
    bool typedUserMay(int id, const QString& key);
    void resetFields();

    Mode m_mode;
    QString m_dbPassword;
    QComboBox* m_nick;
    QLineEdit* m_password;
    QPushButton* m_aceptar;
    QPushButton* m_cancelar;
    QPushButton* m_conectar;
    QPushButton* m_recuperar;
    QCheckBox* m_actu;
    QLabel* m_empresa;
    QLabel* m_base;
    QLabel* m_com;
};

} // namespace vf::mw
