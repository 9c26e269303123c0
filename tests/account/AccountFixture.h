#pragma once

#include "support/account/FakeGoogle.h"
#include "platform/foundation/threads/RunLoop.h"
#include "platform/keychain/Keychain.h"
#include "platform/ui/alerts/AlertView.h"
#include "settings/AppConfig.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace quill::test {

// A fake Google on loopback, AppConfig pointing at it, an in-memory token store and the log
// lines written meanwhile. After every test: no line holds a token, a code or the secret;
// alerts left open are closed and the configuration goes back to its defaults.
class AccountFixture : public ::testing::Test {
protected:
    void SetUp() override { google.configure(); }

    void TearDown() override
    {
        for (const auto& line : log.lines())
            for (const char* secret : {FakeGoogle::kClientSecret, FakeGoogle::kDeviceCode, FakeGoogle::kUserCode,
                                       FakeGoogle::kAccessToken, FakeGoogle::kRefreshToken,
                                       FakeGoogle::kRenewedAccessToken, "AH-1Ng"})
                EXPECT_EQ(line.find(secret), std::string::npos) << "log line: " << line;
        for (auto& alert : AlertView::visibleAlerts())
            alert->dismissWithClickedButtonIndex(0, false);
        AppConfig::setShared(AppConfig::defaults());
    }

    // The one visible alert (fails the test when there is not exactly one).
    static std::shared_ptr<AlertView> onlyAlert()
    {
        auto alerts = AlertView::visibleAlerts();
        EXPECT_EQ(alerts.size(), 1u);
        return alerts.empty() ? nullptr : alerts.back();
    }
    static void expectAlert(const std::string& title, const std::string& message,
                            const std::vector<std::string>& buttons)
    {
        auto alert = onlyAlert();
        ASSERT_NE(alert, nullptr);
        EXPECT_EQ(alert->title(), title);
        EXPECT_EQ(alert->message(), message);
        EXPECT_EQ(alert->buttonTitles(), buttons);
    }

    // Runs the main loop until an alert is shown: the sign-in's token answer is taken on the
    // main queue after "Done!".
    static bool waitForAlert()
    {
        return RunLoop::runUntil([] { return !AlertView::visibleAlerts().empty(); });
    }

    std::size_t tokenRequests() const { return google.server.requestCount("/token"); }

    LogCapture log;
    FakeGoogle google;
    Keychain store{Keychain::Backend::Memory};
};

} // namespace quill::test
