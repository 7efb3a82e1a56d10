#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <string>
#include <utility>

// What a running service procedure asks of its front end before it goes on.
struct ServiceRequest {
    enum class Kind {
        Done, // the procedure has ended
        Status, // show (or update) the status window with `text`
        StatusClose, // close the status window
        Wait, // come back after `ms` milliseconds
        Prompt, // measured value prompt: title, text1 (1029), text2 (1036), value; adjust word when >= 0
        Countdown, // countdown dialog: title, text1; answer 3 = aborted
        CheckResult, // output check deviation (`value`, two decimals)
        DeviationResult, // output deviation `value` and `value2` (two decimals)
        VerifyResult, // input verification deviation (`value`, three decimals)
        LiveReading, // live display of the 32-bit value at `address`: text1 initial, text2 unit
        Message, // message box: text1, caption `title` (0: none), `icon`
    };
    Kind kind = Kind::Done;
    unsigned title = 0;
    std::string text1;
    std::string text2;
    double value = 0;
    double value2 = 0;
    int adjustWord = -1;
    int ms = 0;
    uint8_t address = 0;
    unsigned templateId = 0;
    unsigned icon = 0;
};

// The front end's answer: the dialog's result (1 OK, 2 Cancel, 3 the abort
// button) and, for a prompt, the value entered.
struct ServiceAnswer {
    int result = 1;
    double value = 0;
};

// A device procedure written as a coroutine: every `co_yield request` hands
// control back to the caller, which shows what is asked (or waits) and resumes
// with the answer. Nothing in it blocks for longer than one exchange.
class ServiceTask {
public:
    struct promise_type {
        ServiceRequest request;
        ServiceAnswer answer;

        ServiceTask get_return_object() { return ServiceTask(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() { request = ServiceRequest {}; }
        void unhandled_exception() { std::terminate(); }

        struct Awaiter {
            promise_type& p;
            bool await_ready() const noexcept { return false; }
            void await_suspend(std::coroutine_handle<>) const noexcept { }
            ServiceAnswer await_resume() const noexcept { return p.answer; }
        };
        Awaiter yield_value(ServiceRequest r)
        {
            request = std::move(r);
            return Awaiter { *this };
        }
    };
    using Handle = std::coroutine_handle<promise_type>;

    ServiceTask() = default;
    explicit ServiceTask(Handle h)
        : m_h(h)
    {
    }
    ServiceTask(ServiceTask&& o) noexcept
        : m_h(std::exchange(o.m_h, {}))
    {
    }
    ServiceTask& operator=(ServiceTask&& o) noexcept
    {
        if (this != &o) {
            if (m_h)
                m_h.destroy();
            m_h = std::exchange(o.m_h, {});
        }
        return *this;
    }
    ServiceTask(const ServiceTask&) = delete;
    ServiceTask& operator=(const ServiceTask&) = delete;
    ~ServiceTask()
    {
        if (m_h)
            m_h.destroy();
    }

    bool IsValid() const { return static_cast<bool>(m_h); }
    bool IsDone() const { return !m_h || m_h.done(); }

    // Runs the procedure up to its next request, handing it the answer to the
    // previous one; a Done request once it has ended.
    const ServiceRequest& Resume(const ServiceAnswer& answer = {})
    {
        static const ServiceRequest kDone;
        if (IsDone())
            return m_h ? m_h.promise().request : kDone;
        m_h.promise().answer = answer;
        m_h.resume();
        return m_h.promise().request;
    }

private:
    Handle m_h;
};
