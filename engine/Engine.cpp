// Placeholder until the engine lands: every call fails with "init not called".
#include "engine/Engine.h"

namespace { thread_local int lastError = 0; int Fail() { lastError = BASS_ERROR_INIT; return 0; } }
DWORD BASS_GetVersion() { lastError = 0; return 0x02040000; }
BOOL BASS_Init(int, DWORD, DWORD, void*, void*) { lastError = 0; return 1; }
BOOL BASS_GetInfo(BASS_INFO*) { lastError = 0; return 1; }
BOOL BASS_Free() { lastError = 0; return 1; }
int BASS_ErrorGetCode() { return lastError; }
HSTREAM BASS_StreamCreateFile(BOOL, const void*, QWORD, QWORD, DWORD) { return Fail(); }
QWORD BASS_ChannelGetLength(DWORD, DWORD) { return Fail(); }
double BASS_ChannelBytes2Seconds(DWORD, QWORD) { return Fail(); }
QWORD BASS_ChannelSeconds2Bytes(DWORD, double) { return Fail(); }
const char* BASS_ChannelGetTags(DWORD, DWORD) { Fail(); return nullptr; }
BOOL BASS_ChannelPlay(DWORD, BOOL) { return Fail(); }
BOOL BASS_ChannelPause(DWORD) { return Fail(); }
BOOL BASS_ChannelStop(DWORD) { return Fail(); }
DWORD BASS_ChannelIsActive(DWORD) { return Fail(); }
QWORD BASS_ChannelGetPosition(DWORD, DWORD) { return Fail(); }
BOOL BASS_ChannelSetPosition(DWORD, QWORD, DWORD) { return Fail(); }
BOOL BASS_ChannelSetAttribute(DWORD, DWORD, float) { return Fail(); }
DWORD BASS_ChannelGetLevel(DWORD) { Fail(); return 0xFFFFFFFF; }
BOOL EngineInitManual(DWORD) { return 1; }
