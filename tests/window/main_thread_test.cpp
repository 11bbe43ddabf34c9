// The window thread as the workers reach it.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTest>
#include <QThread>
#include <atomic>
#include <thread>

#include "window/QtMainThread.h"

TEST(QtMainThread, RunSyncRunsOnTheGuiThreadAndBlocksTheWorkerUntilDone) {
    QtMainThread main;
    std::atomic<bool> returned{false};
    QThread* ranOn = nullptr;
    int value = 0;
    std::thread worker([&] {
        main.RunSync([&] {
            ranOn = QThread::currentThread();
            value = 42;
        });
        // Only now has the function run; the worker reads what it wrote.
        EXPECT_EQ(value, 42);
        returned = true;
    });
    // Nothing runs until the GUI thread serves its events.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(returned);
    EXPECT_TRUE(QTest::qWaitFor([&] { return returned.load(); }, 5000));
    worker.join();
    EXPECT_EQ(ranOn, QCoreApplication::instance()->thread());
}

TEST(QtMainThread, RunSyncOnTheGuiThreadRunsAtOnce) {
    QtMainThread main;
    bool ran = false;
    main.RunSync([&] { ran = true; });
    EXPECT_TRUE(ran);
}

TEST(QtMainThread, PostReturnsAtOnceAndRunsLaterInOrder) {
    QtMainThread main;
    std::vector<int> order;
    main.Post([&] { order.push_back(1); });
    main.Post([&] { order.push_back(2); });
    EXPECT_TRUE(order.empty());
    QCoreApplication::processEvents();
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
}

TEST(QtMainThread, AWorkerWaitingWhenTheObjectGoesIsReleased) {
    auto main = std::make_unique<QtMainThread>();
    std::atomic<bool> returned{false};
    bool ran = false;
    std::thread worker([&] {
        main->RunSync([&] { ran = true; });
        returned = true;
    });
    // Give the worker time to queue its call, then drop the object unserved.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    main.reset();
    worker.join();
    EXPECT_TRUE(returned);
    EXPECT_FALSE(ran);
}
