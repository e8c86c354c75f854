#pragma once

#include <atomic>

// A process-wide service pointer that the GUI thread replaces (start-up,
// reconnection) while channel threads read it. Reads and writes are atomic;
// otherwise it is used like the plain pointer.
template<typename T>
class ServicePointer
{
public:
    constexpr ServicePointer() = default;
    ServicePointer(const ServicePointer &) = delete;
    ServicePointer &operator=(const ServicePointer &) = delete;

    ServicePointer &operator=(T *service)
    {
        m_service.store(service);
        return *this;
    }
    operator T *() const { return m_service.load(); }
    T *operator->() const { return m_service.load(); }
    T *get() const { return m_service.load(); }
    // Takes the service out, leaving null.
    T *take() { return m_service.exchange(nullptr); }

private:
    std::atomic<T *> m_service{nullptr};
};

// Takes the service out and tells it to stop; a stopped service deletes
// itself once its thread has ended.
template<typename T>
void stopAndForget(ServicePointer<T> &pointer)
{
    if (T *service = pointer.take())
        service->stopService();
}
