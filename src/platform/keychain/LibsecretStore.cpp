/*
 * Turns libsecret's synchronous password calls into Result values and exports the two C functions
 * through which the module is entered. Each call on the service makes its own TimedCancellable,
 * which starts a watcher thread, so the timeout covers that one call and not a series of them.
 * Errors pass through failure(), which frees them and words the problem. The object's own fields
 * are only read after construction, so concurrent calls share no changing state of its own.
 */
#include "platform/keychain/LibsecretStore.h"

#include <libsecret/secret.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace quill {
namespace {

struct GErrorFree {
    void operator()(GError* e) const { g_error_free(e); }
};
struct GObjectUnref {
    void operator()(GCancellable* c) const { g_object_unref(c); }
};

// A cancellable that cancels itself when the timeout passes before it is destroyed: the
// synchronous libsecret call waiting on it then returns with G_IO_ERROR_CANCELLED.
class TimedCancellable {
public:
    explicit TimedCancellable(std::chrono::milliseconds timeout)
        : cancellable_(g_cancellable_new())
        , watcher_([this, timeout] {
            std::unique_lock lock(mutex_);
            // With a predicate, wait_for answers done_ as it is when the wait ends: false means
            // that the time ran out first. With a timeout of 5000 ms and a reply after 200 ms, the
            // destructor sets done_, the wait ends early and nothing is cancelled.
            if (!changed_.wait_for(lock, timeout, [this] { return done_; }))
                g_cancellable_cancel(cancellable_.get()); // thread-safe in GIO
        })
    {
    }
    ~TimedCancellable()
    {
        {
            std::lock_guard lock(mutex_);
            // Changed under the mutex, so the watcher cannot miss the notification between testing
            // done_ and going to sleep.
            done_ = true;
        }
        changed_.notify_all();
        // The watcher uses the other members, so it must have ended before they are destroyed.
        watcher_.join();
    }
    TimedCancellable(const TimedCancellable&) = delete;
    TimedCancellable& operator=(const TimedCancellable&) = delete;

    GCancellable* get() const { return cancellable_.get(); }

private:
    std::unique_ptr<GCancellable, GObjectUnref> cancellable_;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool done_ = false;
    std::thread watcher_; // last: starts once the rest is built
};

// The schema borrows the characters of name, so the string must outlive it. The callers pass
// schemaName_, which lives as long as the store.
SecretSchema schemaNamed(const std::string& name)
{
    SecretSchema schema{};
    schema.name = name.c_str();
    schema.flags = SECRET_SCHEMA_NONE;
    schema.attributes[0] = {"name", SECRET_SCHEMA_ATTRIBUTE_STRING};
    // A null name ends the attribute list.
    schema.attributes[1] = {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING};
    return schema;
}

// Takes ownership of raw, which may be null when a call failed without giving an error; the
// problem is then "unknown failure". A cancellation is reported as a timeout, because the watcher
// is the only one to cancel: 5000 ms gives "no answer within 5000 ms".
LibsecretStore::Result failure(GError* raw, std::chrono::milliseconds timeout)
{
    std::unique_ptr<GError, GErrorFree> error(raw);
    LibsecretStore::Result result;
    if (error && error->domain == G_IO_ERROR && error->code == G_IO_ERROR_CANCELLED)
        result.problem = "no answer within " + std::to_string(timeout.count()) + " ms";
    else
        result.problem = error && error->message ? error->message : "unknown failure";
    return result;
}

} // namespace

LibsecretStore::LibsecretStore(std::string schemaName, std::chrono::milliseconds timeout)
    : schemaName_(std::move(schemaName)), timeout_(timeout)
{
}

LibsecretStore::Result LibsecretStore::connect() const
{
    TimedCancellable cancellable(timeout_);
    GError* error = nullptr;
    // The same shared proxy the password calls below use: once made, they reuse it.
    SecretService* service = secret_service_get_sync(SECRET_SERVICE_OPEN_SESSION, cancellable.get(), &error);
    // Gives back only this call's reference to the shared proxy.
    if (service)
        g_object_unref(service);
    if (error || !service)
        return failure(error, timeout_);
    Result result;
    result.ok = true;
    return result;
}

LibsecretStore::Result LibsecretStore::lookup(const std::string& name) const
{
    SecretSchema schema = schemaNamed(schemaName_);
    TimedCancellable cancellable(timeout_);
    GError* error = nullptr;
    // The attributes are passed as name and value pairs ended by nullptr. A null result without an
    // error means that no item matches, which is a success with an absent value.
    gchar* value = secret_password_lookup_sync(&schema, cancellable.get(), &error, "name", name.c_str(), nullptr);
    if (error) {
        secret_password_free(value);
        return failure(error, timeout_);
    }
    Result result;
    result.ok = true;
    if (value) {
        result.value = std::string(value);
        secret_password_free(value); // wipes the copy libsecret made
    }
    return result;
}

LibsecretStore::Result LibsecretStore::store(const std::string& name, const std::string& value) const
{
    SecretSchema schema = schemaNamed(schemaName_);
    TimedCancellable cancellable(timeout_);
    GError* error = nullptr;
    std::string label = "Quill " + name;
    gboolean stored = secret_password_store_sync(&schema, SECRET_COLLECTION_DEFAULT, label.c_str(), value.c_str(),
                                                 cancellable.get(), &error, "name", name.c_str(), nullptr);
    if (error || !stored)
        return failure(error, timeout_);
    Result result;
    result.ok = true;
    return result;
}

LibsecretStore::Result LibsecretStore::clear(const std::string& name) const
{
    SecretSchema schema = schemaNamed(schemaName_);
    TimedCancellable cancellable(timeout_);
    GError* error = nullptr;
    secret_password_clear_sync(&schema, cancellable.get(), &error, "name", name.c_str(), nullptr);
    // The call's return value is not used: it is also false when there was nothing to remove, so
    // only the error tells a failure.
    if (error)
        return failure(error, timeout_);
    Result result;
    result.ok = true;
    return result;
}

} // namespace quill

// C linkage keeps the name unmangled and default visibility exports it, so that the loader can
// find it by its text.
extern "C" __attribute__((visibility("default"))) int quill_secret_service_abi()
{
    return quill::kSecretServiceAbiVersion;
}

extern "C" __attribute__((visibility("default"))) quill::SecretServiceStore*
quill_secret_service_create(const char* schemaName, long long timeoutMilliseconds)
{
    // Ownership passes to the caller, which deletes the store through the base class's virtual
    // destructor.
    return new quill::LibsecretStore(schemaName, std::chrono::milliseconds(timeoutMilliseconds));
}
