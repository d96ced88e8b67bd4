#pragma once

#include <QString>
#include <QTemporaryDir>

#include <memory>
#include <string>

namespace vf::test {

// The process's LC_NUMERIC set to es_AR (decimal comma) for the life of the scope, as the
// application object sets it from an Argentine environment. When the machine has no es_AR locale
// compiled, one is compiled with localedef into a temporary folder (LOCPATH). `active()` says
// whether it took; `why()` tells what was missing.
class CommaNumbersScope {
public:
    CommaNumbersScope();
    ~CommaNumbersScope();
    CommaNumbersScope(const CommaNumbersScope&) = delete;
    CommaNumbersScope& operator=(const CommaNumbersScope&) = delete;

    bool active() const { return m_active; }
    const QString& why() const { return m_why; }

private:
    std::string m_previous;
    QByteArray m_previousLocpath;
    bool m_hadLocpath = false;
    std::unique_ptr<QTemporaryDir> m_dir;
    bool m_active = false;
    QString m_why;
};

} // namespace vf::test
