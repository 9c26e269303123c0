#pragma once

#include "app/AppDelegate.h"
#include "platform/foundation/Config.h"
#include "platform/foundation/Log.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "support/FakeServer.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

namespace quill::test {

// A fake catalogue server on 127.0.0.1, an AppDelegate installed as the shared application's
// delegate (backend "invidious", apiEndpoint = the server's "/api/v1"), a Wevidi
// configuration pointing at the same server, and the log lines written meanwhile.
// Alerts left visible by a test are dismissed afterwards.
class CatalogueFixture : public ::testing::Test {
public:
    static constexpr const char* kWevidiKey = "K3y%2BSecretValue0123456789";
    static constexpr const char* kWevidiUserId = "abcdefghijk";

protected:

    void SetUp() override
    {
        delegate.setApiEndpoint(server.url("/api/v1"));
        delegate.setBackend(AppDelegate::kInvidious);
        previousDelegate_ = Application::sharedApplication().delegate();
        Application::sharedApplication().setDelegate(&delegate);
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
        Application::sharedApplication().setDelegate(previousDelegate_);
        Config::setShared(Config());
    }

    static void configureWevidi(std::string key, std::string userId, std::string endpoint)
    {
        Config config;
        config.setValue(Config::kWevidiKey, std::move(key));
        config.setValue(Config::kWevidiUserId, std::move(userId));
        config.setValue(Config::kWevidiEndpoint, std::move(endpoint));
        Config::setShared(std::move(config));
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
    AppDelegate delegate;

private:
    ApplicationDelegate* previousDelegate_ = nullptr;
    int logToken_ = 0;
    mutable std::mutex logMutex_;
    std::vector<std::string> logLines_;
};

} // namespace quill::test
