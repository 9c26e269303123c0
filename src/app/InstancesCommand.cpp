/*
 * Checks the configured instances together and reports them as an aligned table or as JSON. The
 * run starts all checks, turns the main run loop while callbacks fill one slot per instance, and
 * then builds the result list in the order of the settings, whatever order the answers came in.
 * Both output forms are made from that list, and so is the exit code.
 */
#include "app/InstancesCommand.h"

#include "platform/foundation/CoreApplication.h"
#include "platform/foundation/threads/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "settings/AppConfig.h"
#include "settings/InstanceSettings.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <array>
#include <memory>
#include <optional>

namespace quill {

InstancesCommand::InstancesCommand(CLI::App& parent)
{
    instances_ = parent.add_subcommand(kCommand, "The Invidious instances of the settings");
    // Zero subcommands are allowed so that a bare "instances" still parses and run() can answer it
    // with its own message and code 2.
    instances_->require_subcommand(0, 1);
    check_ = instances_->add_subcommand("check", "Ask each instance for its statistics (/stats)");
    check_->add_flag("--json", json_, "Print one line of JSON instead of the table");
    check_->add_option("--timeout", timeout_, "Seconds to wait for each instance (default 10)")
        ->check(CLI::PositiveNumber);
    check_->footer("Checks apiEndpoint and apiEndpoints as the application reads them, all at once. Exits 0 when "
                   "at least one instance is reachable, 1 when none is.");
}

bool InstancesCommand::isSelected() const
{
    return instances_->parsed();
}

int InstancesCommand::run(const UserDefaults& defaults, std::ostream& out, std::ostream& err) const
{
    if (!check_->parsed()) {
        err << "quill: instances needs check (see quill instances --help)\n";
        return 2;
    }
    const std::vector<std::string> bases = InstanceSettings::storedApiEndpoints(
        defaults, AppConfig::shared().value(AppConfig::kDefaultApiEndpoint).value_or(""));

    CoreApplication eventLoop; // the results come back on the main queue
    // Shared with the callbacks: one that came too late must still find it.
    auto arrived = std::make_shared<std::vector<std::optional<InstanceHealth>>>(bases.size());
    // Counts the callbacks so that the wait can end as soon as the last instance has reported.
    auto count = std::make_shared<std::size_t>(0);
    InstanceCheck::checkAll(bases, timeout_, [arrived, count](std::size_t index, InstanceHealth health) {
        (*arrived)[index] = std::move(health);
        ++*count;
    });
    // Each check ends by its own time limit; the margin covers a stalled machine.
    const auto limit = std::chrono::milliseconds(static_cast<long long>(timeout_ * 1000)) + std::chrono::seconds(30);
    // With no instances the condition holds at once, as 0 equals 0; the result list is then empty
    // and the exit code is 1.
    RunLoop::runUntil([&] { return *count == bases.size(); }, limit);

    std::vector<InstanceHealth> results;
    // A slot still empty after the limit becomes an unreachable entry, so each instance keeps its
    // row and its position.
    for (std::size_t i = 0; i < bases.size(); ++i)
        results.push_back((*arrived)[i].value_or(InstanceHealth{bases[i], false, {}, std::nullopt, "no result"}));
    if (json_)
        out << Json::serialize(json(results)) << '\n';
    else
        out << table(results);
    const bool anyReachable =
        std::any_of(results.begin(), results.end(), [](const InstanceHealth& h) { return h.reachable; });
    return anyReachable ? 0 : 1;
}

std::string InstancesCommand::table(const std::vector<InstanceHealth>& results)
{
    using Row = std::array<std::string, 4>;
    std::vector<Row> rows{{"INSTANCE", "REACHABLE", "TIME", "VERSION"}};
    for (const auto& h : results)
        rows.push_back({h.base, h.reachable ? "yes" : "no (" + h.problem + ")", InstanceCheck::timeText(h.answerTime),
                        h.version.value_or("-")});
    // The header row is measured too, so a column is at least as wide as its title. Widths are
    // counted in bytes.
    std::array<std::size_t, 4> widths{};
    for (const auto& row : rows)
        for (std::size_t c = 0; c < row.size(); ++c)
            widths[c] = std::max(widths[c], row[c].size());
    std::string text;
    for (const auto& row : rows) {
        std::string line;
        // Cells are padded to the column width plus two spaces: in a column 9 wide, "yes" is
        // followed by 9 - 3 + 2 = 8 spaces. The last column gets no padding, so lines have no
        // trailing blanks.
        for (std::size_t c = 0; c < row.size(); ++c)
            line += c + 1 < row.size() ? row[c] + std::string(widths[c] - row[c].size() + 2, ' ') : row[c];
        text += line + '\n';
    }
    return text;
}

JsonValue InstancesCommand::json(const std::vector<InstanceHealth>& results)
{
    JsonArray list;
    for (const auto& h : results) {
        JsonObject entry{{"instance", h.base},
                         {"reachable", h.reachable},
                         {"milliseconds", h.answerTime.count()},
                         {"version", h.version ? JsonValue(*h.version) : JsonValue(nullptr)}};
        // The key is added only on failure, so readers of the JSON must treat it as optional,
        // while "version" is present even when null.
        if (!h.reachable)
            entry["problem"] = h.problem;
        list.push_back(std::move(entry));
    }
    return list;
}

} // namespace quill
