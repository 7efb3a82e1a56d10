#pragma once

#include <coroutine>
#include <exception>
#include <utility>

// Work of several protocol exchanges written as one routine that pauses
// between them (`co_await CSteps<T>::Next();` before every exchange that
// follows another): a front end runs one exchange per turn of its event loop
// with Step, the command line and the synchronous calls run it to the end.
// Locals of the routine (an exchange held on the connection) live until it
// ends or the CSteps is destroyed, so a run abandoned half-way lets go of
// everything it held. Nothing runs before the first Step.
template <class T> class CSteps {
public:
    struct promise_type {
        T value {};
        std::exception_ptr error;

        CSteps get_return_object() { return CSteps(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_value(T v) { value = std::move(v); }
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    // The pause between two exchanges.
    static std::suspend_always Next() { return {}; }

    CSteps() = default;
    CSteps(CSteps&& other) noexcept
        : m_h(std::exchange(other.m_h, {}))
    {
    }
    CSteps& operator=(CSteps&& other) noexcept
    {
        if (this != &other) {
            Reset();
            m_h = std::exchange(other.m_h, {});
        }
        return *this;
    }
    CSteps(const CSteps&) = delete;
    CSteps& operator=(const CSteps&) = delete;
    ~CSteps() { Reset(); }

    // Runs up to the next pause; true while more remains.
    bool Step()
    {
        if (!m_h || m_h.done())
            return false;
        m_h.resume();
        if (m_h.done() && m_h.promise().error)
            std::rethrow_exception(m_h.promise().error);
        return !m_h.done();
    }
    bool IsDone() const { return !m_h || m_h.done(); }
    // The routine's result once it is done.
    const T& Result() const { return m_h.promise().value; }
    T RunToEnd()
    {
        while (Step()) { }
        return m_h ? m_h.promise().value : T {};
    }

private:
    explicit CSteps(Handle h)
        : m_h(h)
    {
    }
    void Reset()
    {
        if (m_h)
            m_h.destroy();
        m_h = {};
    }

    Handle m_h {};
};

// A routine runs another one with a pause between the other's exchanges:
//   auto sub = Other();
//   while (sub.Step())
//       co_await CSteps<T>::Next();
//   ... sub.Result() ...
