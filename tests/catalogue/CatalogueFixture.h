#pragma once

#include "platform/foundation/Log.h"
#include "platform/ui/alerts/AlertView.h"
#include "settings/AppConfig.h"
#include "settings/Settings.h"
#include "support/FakeServer.h"

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace quill::test {

// A fake catalogue server on 127.0.0.1, published settings (backend "invidious",
// apiEndpoint = the server's "/api/v1", defRes 1) as start-up would publish them, a Wevidi
// configuration pointing at the same server, and the log lines written meanwhile.
// Alerts left visible by a test are dismissed afterwards; the settings published before
// the test are published again.
class CatalogueFixture : public ::testing::Test {
public:
    static constexpr const char* kWevidiKey = "K3y%2BSecretValue0123456789";
    static constexpr const char* kWevidiUserId = "abcdefghijk";

protected:

    void SetUp() override
    {
        previousSettings_ = Settings::current();
        publishSettings(server.url("/api/v1"), Settings::kInvidious);
        configureWevidi(kWevidiKey, kWevidiUserId, server.baseUrl());
        logToken_ = Log::addObserver([this](const std::string& line) {
            std::lock_guard lock(logMutex_);
            logLines_.push_back(line);
        });
    }

    void TearDown() override
    {
        Log::removeObserver(logToken_);
        for (auto& alert : AlertView::visibleAlerts())
            alert->dismissWithClickedButtonIndex(0, false);
        Settings::publish(*previousSettings_);
        AppConfig::setShared(AppConfig::defaults());
    }

    // Publishes the settings the catalogue reads, as start-up does.
    static void publishSettings(std::string apiEndpoint, std::string backend, std::int32_t defRes = 1)
    {
        Settings::publish(Settings{std::move(apiEndpoint), std::move(backend), defRes});
    }
    // The published settings with one of them changed.
    static void setApiEndpoint(std::string apiEndpoint)
    {
        Settings settings = *Settings::current();
        settings.apiEndpoint = std::move(apiEndpoint);
        Settings::publish(std::move(settings));
    }
    static void setBackend(std::string backend)
    {
        Settings settings = *Settings::current();
        settings.backend = std::move(backend);
        Settings::publish(std::move(settings));
    }

    static void configureWevidi(std::string key, std::string userId, std::string endpoint)
    {
        Config config;
        config.setValue(AppConfig::kWevidiKey, std::move(key));
        config.setValue(AppConfig::kWevidiUserId, std::move(userId));
        config.setValue(AppConfig::kWevidiEndpoint, std::move(endpoint));
        AppConfig::setShared(std::move(config));
    }

    std::vector<std::string> logLines() const
    {
        std::lock_guard lock(logMutex_);
        return logLines_;
    }

    // The targets (path and query, as sent) of every request the server received.
    std::vector<std::string> targets() const
    {
        std::vector<std::string> result;
        for (const auto& request : server.requests())
            result.push_back(request.target);
        return result;
    }

    // Checks that exactly one server-error alert is visible, as the user would see it.
    static void expectOneServerErrorAlert()
    {
        auto alerts = AlertView::visibleAlerts();
        ASSERT_EQ(alerts.size(), 1u);
        EXPECT_EQ(alerts[0]->title(), "Oops!");
        EXPECT_EQ(alerts[0]->message(), "The server could not be contacted! Try again or try another server.");
        EXPECT_EQ(alerts[0]->buttonTitles(), std::vector<std::string>{"Ok"});
        EXPECT_EQ(alerts[0]->cancelButtonIndex(), 0);
    }

    FakeServer server;

private:
    std::shared_ptr<const Settings> previousSettings_;
    int logToken_ = 0;
    mutable std::mutex logMutex_;
    std::vector<std::string> logLines_;
};

} // namespace quill::test
