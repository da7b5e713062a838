/*
 * Tests how TCommandTable matches a split command line to an entry by command name and field
 * count. It also tests the table's use in TSupervisor::ProcessCmd for the settings replies.
 * Entries are tried in the order added, and a handler's return value becomes the dispatch result.
 * An entry without a handler accepts the line. SetHandler and RegisterHandler later replace the
 * handler on each entry for their command.
 */
#include "core/TDTClient.h"
#include "supervisor/CommandTable.h"
#include "supervisor/TSupervisor.h"
#include "support/FakeUi.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

QString Join(const qmtext::Fields& fields) {
  QStringList texts;
  // The fields are views into the line, so each is copied to a QString before the join.
  for (const QStringView f : fields) texts << f.toString();
  return texts.join('&');
}

TEST(CommandTable, FirstEntryWhoseCommandAndFieldCountFitTakesTheLine) {
  TCommandTable table;
  QStringList calls;
  auto record = [&](const char* name, bool result) {
    // name and result are copied into each handler, but calls is shared, so every handler appends
    // to the same list.
    return [&calls, name, result](TDTClient&, const qmtext::Fields& f) {
      calls << QString("%1 %2").arg(name).arg(f.size());
      return result;
    };
  };
  table.Add("cpse", 4, 4, record("short", true));
  // The last two arguments are the least and most fields, with the command as field 0. The first
  // entry that fits wins, so a 4-field line never reaches "long".
  table.Add("cpse", 4, 5, record("long", true));
  table.Add("live", 2, TCommandTable::kNoLimit, record("live", false));
  table.Add("rebooting", 1, 1);
  TDTClient c;
  auto dispatch = [&](const QString& line) {
    // Splitting on "&" counts the command too, so "cpse&a&b&c" has 4 fields.
    return table.Dispatch(c, qmtext::SplitViews(line, QLatin1Char('&')));
  };
  struct Case {
    const char* line;
    bool handled;
    const char* call;
  } cases[] = {
      {"cpse&a&b&c", true, "short 4"},
      {"cpse&a&b&c&d", true, "long 5"},
      {"cpse&a&b", false, nullptr},
      {"cpse&a&b&c&d&e", false, nullptr},
      {"live&x&y&z&w&v&u", false, "live 7"},  // the handler's answer counts
      {"live&&&&&&&&&", false, "live 10"},    // more fields than a split keeps in place
      {"live", false, nullptr},
      {"rebooting", true, nullptr},  // no handler: accepted
      {"REBOOTING", false, nullptr},
      {"", false, nullptr},
  };
  for (const auto& k : cases) {
    calls.clear();
    EXPECT_EQ(dispatch(k.line), k.handled) << k.line;
    EXPECT_EQ(calls, k.call ? QStringList{k.call} : QStringList{}) << k.line;
  }
  // SetHandler fails for a command that has no entry.
  EXPECT_FALSE(table.SetHandler("nothing", record("x", true)));
  EXPECT_TRUE(table.SetHandler("cpse", record("both", false)));
  EXPECT_FALSE(dispatch("cpse&a&b&c"));
  EXPECT_FALSE(dispatch("cpse&a&b&c&d"));
  EXPECT_EQ(calls, (QStringList{"both 4", "both 5"}));
}

// The remote-settings dialog's hand-over: the replies are accepted until a handler is
// registered, then they go to it with their field counts kept.
TEST(CommandTable, SettingsRepliesGoToTheRegisteredHandler) {
  QTemporaryDir dir;
  FakeUi ui;
  TSupervisor sup(&ui, TSupervisor::Options{{"test"}, qmtest::TempEnv(dir), false});
  TDTClient c;
  EXPECT_TRUE(sup.ProcessCmd(c, "getsettings&a=1&b=2"));
  EXPECT_TRUE(sup.ProcessCmd(c, "setsettings&ok"));
  // Three fields are more than setsettings accepts, so the line is refused even before any handler
  // is registered.
  EXPECT_FALSE(sup.ProcessCmd(c, "setsettings&ok&more"));

  QStringList got;
  ASSERT_TRUE(sup.RegisterHandler("getsettings", [&](TDTClient&, const qmtext::Fields& f) {
    got << Join(f);
    return true;
  }));
  ASSERT_TRUE(sup.RegisterHandler("setsettings", [&](TDTClient&, const qmtext::Fields& f) {
    got << Join(f);
    return f[1] == QLatin1String("ok");
  }));
  EXPECT_TRUE(sup.ProcessCmd(c, "getsettings&a=1&b=2"));
  EXPECT_TRUE(sup.ProcessCmd(c, "setsettings&ok"));
  EXPECT_FALSE(sup.ProcessCmd(c, "setsettings&failed"));
  // "getsettings" alone has too few fields and never reaches the handler.
  EXPECT_FALSE(sup.ProcessCmd(c, "getsettings"));
  EXPECT_EQ(got, (QStringList{"getsettings&a=1&b=2", "setsettings&ok", "setsettings&failed"}));
  EXPECT_FALSE(sup.RegisterHandler("nosuchcommand", {}));
}

}  // namespace
