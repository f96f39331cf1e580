/*
 * Answers whether a path or wildcard pattern names something on disk, shortens paths to a pixel
 * width, and keeps a push button from acting as a dialog's default. The functions share no state
 * and can be called in any order.
 */
#include "io/mMisc.h"

#include <QFontMetrics>
#include <QPushButton>

#include <glob.h>
#include <sys/stat.h>

namespace mMisc {

bool FileExists(const QString& sPath) {
    if (sPath.isEmpty()) return false;
    const QByteArray path = sPath.toLocal8Bit();
    if (sPath.contains(QLatin1Char('*')) || sPath.contains(QLatin1Char('?'))) {
        glob_t found{};
        const bool any = ::glob(path.constData(), GLOB_NOSORT, nullptr, &found) == 0;
        ::globfree(&found);
        return any;
    }
    struct stat st {};
    // lstat does not follow links, so a symbolic link whose target is gone still counts as
    // existing.
    return ::lstat(path.constData(), &st) == 0;
}

QString CompactPath(const QFontMetrics& Metrics, const QString& sPath, int nWidth) {
    if (Metrics.horizontalAdvance(sPath) <= nWidth) return sPath;
    static const QString kDots = QStringLiteral("...");
    const qsizetype slash = sPath.lastIndexOf(QLatin1Char('/'));
    const QString name = sPath.mid(slash + 1);
    // The tail keeps its slash: /home/ann/beach.jpg is tried as /home/an.../beach.jpg, then
    // /home/a.../beach.jpg.
    const QString tail = slash >= 0 ? sPath.mid(slash) : name;
    // As much of the folders as fits before the file name, one character less each time.
    for (qsizetype keep = slash - 1; keep > 0; --keep) {
        const QString candidate = sPath.left(keep) + kDots + tail;
        if (Metrics.horizontalAdvance(candidate) <= nWidth) return candidate;
    }
    if (slash >= 0 && Metrics.horizontalAdvance(kDots + tail) <= nWidth) return kDots + tail;
    for (qsizetype keep = name.size() - 1; keep > 0; --keep) {
        const QString candidate = name.left(keep) + kDots;
        if (Metrics.horizontalAdvance(candidate) <= nWidth) return candidate;
    }
    // Returned even when the dots alone are wider than nWidth.
    return kDots;
}

void SetPushButtonStyle(QPushButton& Button) {
    Button.setAutoDefault(false);
    Button.setDefault(false);
}

} // namespace mMisc
