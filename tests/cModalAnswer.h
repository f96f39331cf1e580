// cModalAnswer: answers the next modal window a window test opens, from inside its loop.
//
//   cModalAnswer answer(QMessageBox::Cancel);   // armed: the next message box gets Cancel
//   window.close();
//   QCOMPARE(answer.Text(), "Do you want to save before exit ?");
//
// A check runs on a timer in the modal loop; it acts once a modal widget of the wanted kind
// is active. With a callback it hands over any modal widget (a file dialog, say) instead.
#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include <functional>

class cModalAnswer {
  public:
    explicit cModalAnswer(QMessageBox::StandardButton Button)
        : cModalAnswer([Button](QWidget* w) {
              auto* box = qobject_cast<QMessageBox*>(w);
              // A box without that button is another answer's.
              QAbstractButton* button = box ? box->button(Button) : nullptr;
              if (!button) return false;
              button->click();
              return true;
          }) {}
    // Act returns true once it has dealt with the widget.
    explicit cModalAnswer(std::function<bool(QWidget*)> Act) : m_act(std::move(Act)) {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { Check(); });
        m_timer.start();
    }

    bool Answered() const { return m_answered; }
    // The text and icon of the message box answered ("" when none was).
    QString Text() const { return m_text; }
    QMessageBox::Icon Icon() const { return m_icon; }
    QString Title() const { return m_title; }

  private:
    void Check() {
        QWidget* w = QApplication::activeModalWidget();
        if (!w || m_answered) return;
        if (auto* box = qobject_cast<QMessageBox*>(w)) {
            m_text = box->text();
            m_icon = box->icon();
            m_title = box->windowTitle();
        }
        if (m_act(w)) {
            m_answered = true;
            m_timer.stop();
        }
    }

    std::function<bool(QWidget*)> m_act;
    QTimer m_timer;
    bool m_answered = false;
    QString m_text, m_title;
    QMessageBox::Icon m_icon = QMessageBox::NoIcon;
};
