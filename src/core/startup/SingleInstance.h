#pragma once

#include <QLockFile>
#include <QObject>
#include <QString>

#include <memory>

class QLocalServer;

namespace vf::startup {

// One running copy per user: a lock file tells whether a copy runs, and a local socket
// lets a later copy ask it to bring its main window to the front.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    // `name` tells programs apart (tests use their own).
    explicit SingleInstance(const QString& name = QStringLiteral("velmor-feedlot"), QObject* parent = nullptr);
    ~SingleInstance() override;

    // True when another copy holds the lock. Otherwise this copy takes it.
    bool otherRunning();
    // Asks the running copy to come to the front; true when it answered.
    bool activateOther(int timeoutMs = 2000);
    // The first copy listens for such requests.
    bool listen();
    bool isPrimary() const { return m_primary; }

Q_SIGNALS:
    void activationRequested();

private:
    QString m_name;
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer* m_server = nullptr;
    bool m_primary = false;
};

enum class InstanceDecision { Continue, Exit };

// Comprobar_Instancia: with another copy running, asks whether to open a new window;
// on No the running copy comes to the front and this one is to end.
InstanceDecision Comprobar_Instancia(SingleInstance& instance);

} // namespace vf::startup
