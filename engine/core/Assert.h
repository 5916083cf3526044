#pragma once
// Asserts for our own mistakes (never for outside data: that gets a check and a log line).
//
//   ENGINE_ASSERT(index < size);
//   ENGINE_ASSERT_MAIN_THREAD();          // scene and UI code
//   engine::SetAssertHandler(&onAssert);  // tests catch failures instead of aborting
//
// Active in debug builds only. The default handler logs and aborts.

namespace engine {

using AssertHandler = void (*)(const char* expression, const char* file, int line);

// nullptr restores the default handler.
void SetAssertHandler(AssertHandler handler);
void AssertFailed(const char* expression, const char* file, int line);

// The thread that made the first live Engine is the main thread.
void MarkMainThread();
bool IsMainThread();

}  // namespace engine

#ifdef NDEBUG
#define ENGINE_ASSERT(x) ((void)0)
#else
#define ENGINE_ASSERT(x) ((x) ? (void)0 : ::engine::AssertFailed(#x, __FILE__, __LINE__))
#endif
#define ENGINE_ASSERT_MAIN_THREAD() ENGINE_ASSERT(::engine::IsMainThread())
