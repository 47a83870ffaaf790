#pragma once
// Answers the next modal dialog without a user: a timer polls for the active
// modal widget and hands it to the answer once, from inside the dialog's own
// event loop.

#include <QApplication>
#include <QTimer>

#include <functional>

class ModalAnswer {
public:
    explicit ModalAnswer(std::function<void(QWidget*)> answer) : m_answer(std::move(answer))
    {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                m_timer.stop();
                m_answered = true;
                m_answer(modal);
            }
        });
        m_timer.start();
    }
    bool answered() const { return m_answered; }

private:
    std::function<void(QWidget*)> m_answer;
    QTimer m_timer;
    bool m_answered = false;
};
