// The one QApplication of pixmoor-bench (offscreen), made on first use by the benchmarks
// that need widgets.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

class fMain;

namespace mBench {

void StartQt();

// Opens File in W and runs the event loop until the whole picture is the document (an open
// in a window on the screen goes on while a large picture decodes); false when it failed.
bool OpenWhole(fMain& W, const QString& File);

// Sets an environment variable for its lifetime, then puts back what was there.
class cEnvironment {
  public:
    cEnvironment(const char* Name, const QString& Value)
        : m_name(Name), m_was(qEnvironmentVariableIsSet(Name)), m_old(qgetenv(Name)) {
        qputenv(Name, QFile::encodeName(Value));
    }
    ~cEnvironment() {
        if (m_was)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }

  private:
    const char* m_name;
    bool m_was;
    QByteArray m_old;
};

} // namespace mBench
