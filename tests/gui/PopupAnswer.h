#pragma once
// Answers the next pop-up menu without a user: a timer polls for the active
// pop-up, records where it opened and hands it to the answer once, from inside
// the menu's own event loop. Helpers choose an entry by its text (through the
// keyboard, so that QMenu::exec returns it) or dismiss the menu.

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <functional>

class PopupAnswer {
public:
    explicit PopupAnswer(std::function<void(QMenu*)> answer = dismiss) : m_answer(std::move(answer))
    {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu || !menu->isVisible())
                return;
            m_timer.stop();
            m_menu = menu;
            m_position = menu->pos();
            for (QAction* a : menu->actions())
                m_texts << a->text();
            ++m_count;
            m_answer(menu);
        });
        m_timer.start();
    }
    // Waits (generously) until the answer has been given.
    bool wait(int ms = 5000)
    {
        for (int t = 0; t < ms && m_count == 0; t += 10)
            QTest::qWait(10);
        return m_count > 0;
    }
    int count() const { return m_count; }
    QMenu* menu() const { return m_menu; }
    QPoint position() const { return m_position; }
    QStringList texts() const { return m_texts; }

    static void dismiss(QMenu* menu) { QTest::keyClick(menu, Qt::Key_Escape); }
    static std::function<void(QMenu*)> choose(const QString& text)
    {
        return [text](QMenu* menu) {
            for (QAction* a : menu->actions())
                if (a->text() == text) {
                    menu->setActiveAction(a);
                    QTest::keyClick(menu, Qt::Key_Return);
                    return;
                }
            QTest::keyClick(menu, Qt::Key_Escape);
        };
    }

private:
    std::function<void(QMenu*)> m_answer;
    QTimer m_timer;
    QPointer<QMenu> m_menu;
    QPoint m_position;
    QStringList m_texts;
    int m_count = 0;
};
