/*
 * Switches LC_NUMERIC to es_AR and back around a test. The constructor tries the installed locale
 * first, then one built by localedef and found through LOCPATH; the destructor undoes both. The
 * setting belongs to the whole process, so other threads see the comma too.
 */
#include "support/CommaNumbersScope.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <clocale>
#include <cstdlib>

namespace vf::test {

namespace {

const char* const kLocale = "es_AR.UTF-8";

bool commaTook()
{
    if (!std::setlocale(LC_NUMERIC, kLocale))
        return false;
    // A successful setlocale does not prove the separator, so it is read back.
    const lconv* c = std::localeconv();
    return c && c->decimal_point && c->decimal_point[0] == ',';
}

} // namespace

CommaNumbersScope::CommaNumbersScope()
    : m_previous(std::setlocale(LC_NUMERIC, nullptr))
    , m_previousLocpath(qgetenv("LOCPATH"))
    , m_hadLocpath(qEnvironmentVariableIsSet("LOCPATH"))
{
    if (commaTook()) {
        m_active = true;
        return;
    }
    const QString localedef = QStandardPaths::findExecutable(QStringLiteral("localedef"));
    if (localedef.isEmpty()) {
        m_why = QStringLiteral("no es_AR locale and no localedef to compile one");
        return;
    }
    m_dir = std::make_unique<QTemporaryDir>();
    QProcess p;
    p.start(localedef,
        { QStringLiteral("-i"), QStringLiteral("es_AR"), QStringLiteral("-f"), QStringLiteral("UTF-8"),
            m_dir->filePath(QString::fromLatin1(kLocale)) });
    p.waitForFinished(120000);
    qputenv("LOCPATH", QFile::encodeName(m_dir->path()));
    if (commaTook()) {
        m_active = true;
        return;
    }
    m_why = QStringLiteral("localedef could not compile es_AR (is the locales package installed?): ")
        + QString::fromLocal8Bit(p.readAllStandardError()).trimmed();
}

CommaNumbersScope::~CommaNumbersScope()
{
    // The folder behind LOCPATH is a member and outlives this body, so it is removed after the
    // variable is restored.
    std::setlocale(LC_NUMERIC, m_previous.c_str());
    if (m_hadLocpath)
        qputenv("LOCPATH", m_previousLocpath);
    else
        qunsetenv("LOCPATH");
}

} // namespace vf::test
