// cWindowFixture: the window tests' one set-up.
//
// SetUp, from initTestCase, gives the settings file (PIXMOOR_INI) and the undo snapshots
// (tmp) a folder of the test's own, so nothing of another test, worktree or program is near.
// NewWindow makes a main window in place of the last one, shown and exposed; Close, from
// cleanup, drops it, answering No should anything ask about changes. OpenWhole opens a file and
// waits for the whole picture.
#pragma once

#include "app/fMain.h"
#include "tests/cModalAnswer.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// Opens File as the window does and waits until a picture decoding behind its first view or its
// rows is the document, painted and its first snapshot taken.
inline bool OpenWhole(fMain& Window, const QString& File) {
    return Window.OpenFile(File) &&
           QTest::qWaitFor([&] { return !Window.Decoding() && Window.UndoPos() > 0; });
}

class cWindowFixture {
  public:
    bool SetUp() {
        if (!m_dir.isValid() || !QDir().mkpath(Tmp())) return false;
        qputenv("tmp", QFile::encodeName(Tmp()));
        qputenv("PIXMOOR_INI", QFile::encodeName(Ini()));
        return true;
    }
    QString Folder() const { return m_dir.path(); }
    // A file of the folder.
    QString Path(const QString& Name) const { return m_dir.filePath(Name); }
    QString Ini() const { return Path(QStringLiteral("Pixmoor.ini")); }
    QString Tmp() const { return Path(QStringLiteral("tmp")); }

    fMain& NewWindow() {
        Close();
        m_window = std::make_unique<fMain>();
        m_window->show();
        if (!QTest::qWaitForWindowExposed(m_window.get())) qWarning("window not exposed");
        return *m_window;
    }
    fMain* Window() const { return m_window.get(); }
    void Close() {
        cModalAnswer no(QMessageBox::No);
        m_window.reset();
    }

  private:
    QTemporaryDir m_dir;
    std::unique_ptr<fMain> m_window;
};
