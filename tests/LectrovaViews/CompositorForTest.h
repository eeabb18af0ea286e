#pragma once

#include "Lectrova/Views/Share/ShareDesktop.h"
#include "common/TestSupport.h"

#include <QCoreApplication>
#include <QProcess>

namespace lectrova::test {

// With "--with-compositor" among the test program's arguments, a compositing manager draws the display while the
// test runs (unless one does already), so the share's windows are tried both ways: see-through over the screen,
// or with the fallbacks kept for a desktop without one.
class CompositorForTest {
public:
    CompositorForTest()
        : m_asked(QCoreApplication::arguments().contains(QStringLiteral("--with-compositor")))
    {
        if (!m_asked || x11Compositing()) {
            return;
        }
        m_process.start(QStringLiteral("xcompmgr"), QStringList {});
        spinUntil([] { return x11Compositing(); }, std::chrono::seconds(5));
    }
    ~CompositorForTest()
    {
        if (m_process.state() == QProcess::NotRunning) {
            return;
        }
        m_process.terminate();
        m_process.waitForFinished(5000);
        // The next test finds the display as the desktop left it.
        spinUntil([] { return !x11Compositing(); }, std::chrono::seconds(5));
    }
    CompositorForTest(const CompositorForTest&) = delete;
    CompositorForTest& operator=(const CompositorForTest&) = delete;

    [[nodiscard]] bool asked() const { return m_asked; }

private:
    bool m_asked;
    QProcess m_process;
};

} // namespace lectrova::test
