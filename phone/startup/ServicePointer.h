#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>

// Seams for tests that force an interleaving: a caller has leased a service
// (on the caller's thread, before it uses it), and a replacement waits for
// such a caller (on the replacing thread, which holds the pointer's lock).
// Set while no service is in use; empty functions clear them.
namespace ServicePointerHooks {
using Hook = std::function<void(const void *service)>;
void set(Hook leased, Hook waiting);
void leased(const void *service);
void waiting(const void *service);
} // namespace ServicePointerHooks

// A process-wide service pointer that the GUI thread replaces (start-up,
// reconnection) while other threads read it. Plain reads are atomic; a thread
// other than the GUI thread that calls into the service leases it, and a
// replacement waits until no lease of the replaced service is left, so that
// a service is never stopped, and then deleted, under a caller.
template<typename T>
class ServicePointer
{
public:
    class Lease
    {
    public:
        Lease(Lease &&other) noexcept
            : m_owner(other.m_owner)
            , m_service(other.m_service)
            , m_generation(other.m_generation)
        {
            other.m_owner = nullptr;
        }
        Lease(const Lease &) = delete;
        Lease &operator=(const Lease &) = delete;
        Lease &operator=(Lease &&) = delete;
        ~Lease()
        {
            if (m_owner)
                m_owner->release(m_generation);
        }

        T *get() const { return m_service; }
        T *operator->() const { return m_service; }
        explicit operator bool() const { return m_service != nullptr; }

    private:
        friend class ServicePointer;
        Lease(const ServicePointer *owner, T *service, unsigned generation)
            : m_owner(owner)
            , m_service(service)
            , m_generation(generation)
        {
        }

        const ServicePointer *m_owner;
        T *m_service;
        unsigned m_generation;
    };

    ServicePointer() = default;
    ServicePointer(const ServicePointer &) = delete;
    ServicePointer &operator=(const ServicePointer &) = delete;

    ServicePointer &operator=(T *service)
    {
        exchange(service);
        return *this;
    }
    operator T *() const { return m_service.load(); }
    T *operator->() const { return m_service.load(); }
    T *get() const { return m_service.load(); }
    // Takes the service out, leaving null.
    T *take() { return exchange(nullptr); }

    // Any thread: the current service (or none), which no replacement takes
    // out before the lease ends. Hold it only around a call that never waits:
    // the GUI thread waits for it.
    Lease lease() const
    {
        T *service;
        unsigned generation;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            service = m_service.load();
            if (!service)
                return Lease(nullptr, nullptr, 0);
            generation = m_generation;
            ++m_users;
        }
        ServicePointerHooks::leased(service);
        return Lease(this, service, generation);
    }

    // GUI thread. Puts service in and returns the one it replaces once no
    // lease of that one is left.
    T *exchange(T *service)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        T *replaced = m_service.exchange(service);
        // Leases of the new service do not hold the replacement up.
        m_replacedUsers = m_users;
        m_users = 0;
        ++m_generation;
        if (m_replacedUsers > 0) {
            ServicePointerHooks::waiting(replaced);
            m_released.wait(lock, [this] { return m_replacedUsers == 0; });
        }
        return replaced;
    }

private:
    void release(unsigned generation) const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (generation == m_generation) {
            --m_users;
        } else if (--m_replacedUsers == 0) {
            m_released.notify_all();
        }
    }

    std::atomic<T *> m_service{nullptr};
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_released;
    mutable int m_users = 0;
    mutable int m_replacedUsers = 0;
    unsigned m_generation = 0;
};

// Takes the service out and tells it to stop; a stopped service deletes
// itself once its thread has ended.
template<typename T>
void stopAndForget(ServicePointer<T> &pointer)
{
    if (T *service = pointer.take())
        service->stopService();
}
