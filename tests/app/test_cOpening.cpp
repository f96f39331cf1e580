#include "app/cOpening.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>

namespace {

// A load that waits for Go, then fails with "held".
cOpening::Loader Held(std::shared_future<void> Go) {
    return [Go](cDocument&, const std::string&, const mDocumentFile::cOpenOptions&,
                std::string& Error, mDocumentFile::cOpenReport&) {
        Go.wait();
        Error = "held";
        return false;
    };
}

} // namespace

// A window that forgets an opening relies on it: once WhenDone({}) has returned, nothing it
// was given earlier is told, however the end falls.
TEST(Opening, AReplacedOrEmptiedCallIsNeverTold) {
    std::promise<void> go;
    std::atomic<int> first = 0, second = 0;
    cOpening opening("x", Held(go.get_future().share()));
    opening.WhenDone([&] { ++first; });
    opening.WhenDone([&] { ++second; });
    opening.WhenDone({});
    go.set_value();
    EXPECT_TRUE(opening.WaitFor(std::chrono::minutes(1)));
    cDocument doc;
    std::string error;
    mDocumentFile::cOpenReport report;
    EXPECT_FALSE(opening.Take(doc, error, report));
    EXPECT_EQ(error, "held");
    EXPECT_EQ(first + second, 0);
}

TEST(Opening, TellsOnceOnItsThreadOrAtOnceWhenAlreadyDone) {
    std::promise<void> go;
    std::promise<void> told;
    std::atomic<int> calls = 0;
    cOpening opening("x", Held(go.get_future().share()));
    opening.WhenDone([&] {
        ++calls;
        told.set_value();
    });
    go.set_value();
    told.get_future().wait();
    EXPECT_TRUE(opening.Done());
    int late = 0;
    opening.WhenDone([&] { ++late; });
    EXPECT_EQ(late, 1);
    EXPECT_EQ(calls, 1);
}
