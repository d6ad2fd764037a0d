/*
 * Queues tasks with a due time and runs them one by one on a worker thread. Every task gets the
 * same delay, so the queue is already in due order and only its front needs watching.
 */
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace sim
{
/** Runs the loaders' answers on a thread of its own, each a short while after the message that
    asked for it, never inside the sender's call.
*/
class DelayedTasks final
{
public:
    DelayedTasks()
        : thread ([this]
                  { run(); })
    {
    }

    ~DelayedTasks()
    {
        {
            // Tasks still waiting are dropped; one already running is finished before join
            // returns.
            const std::lock_guard<std::mutex> guard (mutex);
            quit = true;
        }
        wake.notify_all();
        thread.join();
    }

    void post (std::function<void()> task)
    {
        {
            const std::lock_guard<std::mutex> guard (mutex);
            tasks.push_back ({ Clock::now() + delay, std::move (task) });
        }
        wake.notify_all();
    }

private:
    using Clock = std::chrono::steady_clock;
    static constexpr auto delay = std::chrono::milliseconds (2);

    struct Task
    {
        Clock::time_point due;
        std::function<void()> run;
    };

    void run()
    {
        std::unique_lock<std::mutex> guard (mutex);

        for (;;)
        {
            wake.wait (guard, [this]
                       { return quit || ! tasks.empty(); });

            // True only on quit; reaching the due time gives false and goes on to the task.
            if (quit || wake.wait_until (guard, tasks.front().due, [this]
                                         { return quit; }))
                return;

            auto task = std::move (tasks.front().run);
            tasks.pop_front();

            // Unlocked, so that a task may call post itself.
            guard.unlock();
            task();
            guard.lock();
        }
    }

    std::mutex mutex;
    std::condition_variable wake;
    std::deque<Task> tasks;
    bool quit = false;
    // Declared last, so that the members run uses exist before the thread starts.
    std::thread thread;
};

} // namespace sim
