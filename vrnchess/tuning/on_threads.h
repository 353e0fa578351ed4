#pragma once

#include <functional>
#include <thread>
#include <vector>

namespace vrnchess {

// Runs work(0) to work(count - 1) at once, work(0) on the calling thread so
// that one thread asked for starts none, and returns when every part is done.
template <class Work>
void runOnThreads(int count, Work& work)
{
    std::vector<std::thread> pool;
    for (int part = 1; part < count; ++part)
        pool.emplace_back(std::ref(work), part);
    work(0);
    for (std::thread& thread : pool)
        thread.join();
}

} // namespace vrnchess
