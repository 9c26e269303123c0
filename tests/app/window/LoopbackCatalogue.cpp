/*
 * Derives one list of configuration values from the server's address and delivers it in two ways:
 * into this process through the shared AppConfig, or into a JSON file for a child process to read.
 * The constructor registers both trending answers first, so either route finds them ready.
 */
#include "app/window/LoopbackCatalogue.h"

#include "platform/foundation/Json.h"
#include "settings/AppConfig.h"

#include <filesystem>
#include <fstream>

namespace quill::test {
namespace {

Config::Values valuesFor(const FakeServer& server)
{
    return {
        {AppConfig::kDefaultApiEndpoint, server.url("/api/v1")},
        {AppConfig::kFixedInvidiousBase, server.baseUrl()},
        {AppConfig::kWevidiEndpoint, server.baseUrl()},
        {AppConfig::kWevidiKey, "loopbackKey"},
        {AppConfig::kWevidiUserId, "loopbackUser"},
        {AppConfig::kOpenIdConfigurationUrl, server.url("/.well-known/openid-configuration")},
        {AppConfig::kDataApiBase, server.url("/youtube/v3")},
    };
}

} // namespace

LoopbackCatalogue::LoopbackCatalogue(const std::string& invidiousTrending, const std::string& wevidiTrending)
{
    server.respond("/api/v1/trending", FakeResponse::ok(invidiousTrending));
    server.respond("/api", FakeResponse::ok(wevidiTrending));
}

LoopbackCatalogue::~LoopbackCatalogue()
{
    // Puts back the defaults, not whatever was shared before, and does so even when useInProcess
    // was not called.
    AppConfig::setShared(AppConfig::defaults());
}

void LoopbackCatalogue::useInProcess()
{
    Config config = AppConfig::defaults();
    // Laid over the defaults, so a key that valuesFor does not list keeps its default.
    for (const auto& [key, value] : valuesFor(server))
        config.setValue(key, value);
    AppConfig::setShared(std::move(config));
}

bool LoopbackCatalogue::writeConfig(const std::string& configHome) const
{
    JsonObject object;
    for (const auto& [key, value] : valuesFor(server))
        object[key] = value;
    std::filesystem::path folder = std::filesystem::path(configHome) / "quill";
    std::error_code error;
    // The error code overload does not throw; a folder that is still missing leaves the stream
    // unopened and the result false.
    std::filesystem::create_directories(folder, error);
    std::ofstream out(folder / "config.json");
    out << Json::serialize(JsonValue(std::move(object)));
    return bool(out);
}

} // namespace quill::test
