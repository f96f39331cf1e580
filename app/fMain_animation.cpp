// fMain's animations: once a picture is open, a GIF, WebP, AVIF or JPEG XL animation of it plays
// in the canvas, from the frames its open read with the picture. cAnimationPlayer decodes a few
// frames ahead on its own thread; here a single-shot timer shows each frame for its delay by
// swapping it into the document's image (the interface thread alone touches the document). A frame
// not decoded in time is shown the moment it is. A palette picture's later frames make the document
// true colour. While a modal window is up (a tool dialog previews on the document, Properties reads
// it) no frame is shown: the timer looks again shortly.
#include "app/fMain.h"

#include "view/ucCanvas.h"

#include <QApplication>
#include <QTimer>

#include <utility>

void fMain::StartAnimationSoon() {
    // After the picture is painted: the player's first frames take the cores. An edit or
    // another open meanwhile (StopAnimation) drops the start: frames would overwrite the edit,
    // or restart once per picture walked past.
    QTimer::singleShot(0, this, [this, wanted = m_animationStarts] {
        if (wanted == m_animationStarts) StartAnimation();
    });
}

void fMain::StartAnimation() {
    // The frames the open read with the picture: a still is never read again.
    std::unique_ptr<cAnimation> animation = std::move(m_doc.Animation);
    if (!animation || animation->Width() != m_doc.DIB.Width() ||
        animation->Height() != m_doc.DIB.Height())
        return;
    if (!m_frameTimer) {
        m_frameTimer = new QTimer(this);
        m_frameTimer->setSingleShot(true);
        connect(m_frameTimer, &QTimer::timeout, this, &fMain::ShowNextFrame);
    }
    m_framesShown = 0;
    m_animationPaused = false;
    m_frameDue = true;
    m_player.Start(std::move(animation), [this] {
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (m_frameDue) ShowNextFrame();
            },
            Qt::QueuedConnection);
    });
    UpdateActions();
}

void fMain::StopAnimation(bool BeforeEdit) {
    ++m_animationStarts;
    const bool unrecorded =
        std::exchange(m_frameUnrecorded, false) || (AnimationPlaying() && m_framesShown > 1);
    if (AnimationPlaying()) {
        m_player.Stop();
        m_frameTimer->stop();
        m_frameDue = false;
        UpdateActions();
    }
    if (!BeforeEdit || !unrecorded) return;
    // A frame of the file as it is: an undo step, but no change to save.
    const bool saved = m_saved;
    SaveUndoSnapshot();
    m_saved = saved;
}

void fMain::ShowNextFrame() {
    if (!AnimationPlaying() || m_animationPaused) return;
    if (QApplication::activeModalWidget()) {
        m_frameTimer->start(kModalRetryMs);
        return;
    }
    int ms = 0;
    const ucCanvas::cHold hold(*m_canvas);
    // The first frame is the picture the load showed: only its delay counts.
    if (!m_player.Take(m_framesShown == 0 ? m_firstFrame : m_doc.DIB, ms)) {
        m_frameDue = !m_player.Ended();
        if (m_player.Ended()) {
            StopAnimation(false); // the last frame stays, for the next edit to record
            m_frameUnrecorded = m_framesShown > 1;
        }
        return;
    }
    m_frameDue = false;
    if (m_framesShown++ > 0) {
        if (m_doc.DIBbpp != 24) {
            m_doc.MakeTrueColor(); // the first frame's palette describes none of the others
            RefreshImageText();
            UpdateActions(); // the true-colour commands, for the frame shown
        }
        m_canvas->Repaint();
        PictureChangedForPanView();
    }
    m_frameTimer->start(ms);
}
