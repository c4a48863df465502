// Kernel kit: threads, teams, semaphores, time and system information.
#ifndef _OS_H
#define _OS_H

#include <SupportDefs.h>

#define B_OS_NAME_LENGTH 32
#define B_PAGE_SIZE 4096
#define B_INFINITE_TIMEOUT ((bigtime_t)0x7fffffffffffffffLL)

typedef int32 thread_id;
typedef int32 team_id;
typedef int32 sem_id;
typedef int32 area_id;
typedef int32 port_id;

// Thread priorities.
enum {
	B_IDLE_PRIORITY = 0,
	B_LOWEST_ACTIVE_PRIORITY = 1,
	B_LOW_PRIORITY = 5,
	B_NORMAL_PRIORITY = 10,
	B_DISPLAY_PRIORITY = 15,
	B_URGENT_DISPLAY_PRIORITY = 20,
	B_REAL_TIME_DISPLAY_PRIORITY = 100,
	B_URGENT_PRIORITY = 110,
	B_REAL_TIME_PRIORITY = 120
};

#define B_SYSTEM_TIMEBASE 0
#define B_FIRST_REAL_TIME_PRIORITY B_REAL_TIME_DISPLAY_PRIORITY

// Flags of acquire_sem_etc() and release_sem_etc().
enum {
	B_CAN_INTERRUPT = 0x01,
	B_DO_NOT_RESCHEDULE = 0x02,
	B_CHECK_PERMISSION = 0x04,
	B_TIMEOUT = 0x08,
	B_RELATIVE_TIMEOUT = 0x08,
	B_ABSOLUTE_TIMEOUT = 0x10,
	B_RELEASE_ALL = 0x08,
	B_RELEASE_IF_WAITING_ONLY = 0x10
};

typedef enum {
	B_THREAD_RUNNING = 1,
	B_THREAD_READY,
	B_THREAD_RECEIVING,
	B_THREAD_ASLEEP,
	B_THREAD_SUSPENDED,
	B_THREAD_WAITING
} thread_state;

typedef struct {
	thread_id thread;
	team_id team;
	char name[B_OS_NAME_LENGTH];
	thread_state state;
	int32 priority;
	sem_id sem;
	bigtime_t user_time;
	bigtime_t kernel_time;
	void* stack_base;
	void* stack_end;
} thread_info;

typedef struct {
	team_id team;
	int32 thread_count;
	int32 image_count;
	int32 area_count;
	thread_id debugger_nub_thread;
	port_id debugger_nub_port;
	int32 argc;
	char args[64];
	uid_t uid;
	gid_t gid;
} team_info;

typedef struct {
	bigtime_t boot_time;
	uint32 cpu_count;
	uint64 max_pages;
	uint64 used_pages;
	uint64 cached_pages;
	uint64 block_cache_pages;
	uint64 ignored_pages;
	uint64 needed_memory;
	uint64 free_memory;
	uint64 max_swap_pages;
	uint64 free_swap_pages;
	uint32 page_faults;
	uint32 max_sems;
	uint32 used_sems;
	uint32 max_ports;
	uint32 used_ports;
	uint32 max_threads;
	uint32 used_threads;
	uint32 max_teams;
	uint32 used_teams;
	char kernel_name[B_OS_NAME_LENGTH];
	char kernel_build_date[B_OS_NAME_LENGTH];
	char kernel_build_time[B_OS_NAME_LENGTH];
	int64 kernel_version;
	uint32 abi;
} system_info;

typedef struct {
	sem_id sem;
	team_id team;
	char name[B_OS_NAME_LENGTH];
	int32 count;
	thread_id latest_holder;
} sem_info;

typedef struct {
	port_id port;
	team_id team;
	char name[B_OS_NAME_LENGTH];
	int32 capacity;
	int32 queue_count;
	int32 total_count;
} port_info;

// Longest queue a port may have, and the largest message one takes.
#define B_MAX_PORT_COUNT 4096
#define B_MAX_PORT_MESSAGE_SIZE (256 * 1024)

typedef status_t (*thread_func)(void*);
#define thread_entry thread_func

#ifdef __cplusplus
extern "C" {
#endif

// Threads. A spawned thread waits until resume_thread() (or wait_for_thread()) starts it.
thread_id spawn_thread(thread_func function, const char* name, int32 priority, void* data);
status_t resume_thread(thread_id thread);
status_t suspend_thread(thread_id thread);
status_t kill_thread(thread_id thread);
status_t wait_for_thread(thread_id thread, status_t* exitValue);
void exit_thread(status_t status) __attribute__((noreturn));
status_t rename_thread(thread_id thread, const char* newName);
status_t set_thread_priority(thread_id thread, int32 newPriority);
thread_id find_thread(const char* name);
status_t get_thread_info(thread_id id, thread_info* info);
status_t get_next_thread_info(team_id team, int32* cookie, thread_info* info);
status_t snooze(bigtime_t amount);
status_t snooze_until(bigtime_t time, int timeBase);

// Messages between threads: one 32-bit code and a buffer, one pending message per thread.
status_t send_data(thread_id thread, int32 code, const void* buffer, size_t bufferSize);
int32 receive_data(thread_id* sender, void* buffer, size_t bufferSize);
bool has_data(thread_id thread);

// Teams are processes; B_CURRENT_TEAM (0) names the calling one.
#define B_CURRENT_TEAM 0
#define B_SYSTEM_TEAM 1
status_t get_team_info(team_id team, team_info* info);
status_t kill_team(team_id team);

// Semaphores.
sem_id create_sem(int32 count, const char* name);
status_t delete_sem(sem_id id);
status_t acquire_sem(sem_id id);
status_t acquire_sem_etc(sem_id id, int32 count, uint32 flags, bigtime_t timeout);
status_t release_sem(sem_id id);
status_t release_sem_etc(sem_id id, int32 count, uint32 flags);
status_t get_sem_count(sem_id id, int32* threadCount);
status_t get_sem_info(sem_id id, sem_info* info);

// Ports: named FIFO queues of (code, buffer) messages with a fixed capacity. They belong to
// the team (process) that made them; a port id means nothing in another process.
port_id create_port(int32 capacity, const char* name);
port_id find_port(const char* name);
status_t write_port(port_id port, int32 code, const void* buffer, size_t bufferSize);
status_t write_port_etc(port_id port, int32 code, const void* buffer, size_t bufferSize,
	uint32 flags, bigtime_t timeout);
ssize_t read_port(port_id port, int32* code, void* buffer, size_t bufferSize);
ssize_t read_port_etc(port_id port, int32* code, void* buffer, size_t bufferSize, uint32 flags,
	bigtime_t timeout);
ssize_t port_buffer_size(port_id port);
ssize_t port_buffer_size_etc(port_id port, uint32 flags, bigtime_t timeout);
ssize_t port_count(port_id port);
status_t close_port(port_id port);
status_t delete_port(port_id port);
status_t get_port_info(port_id port, port_info* info);
status_t get_next_port_info(team_id team, int32* cookie, port_info* info);
status_t set_port_owner(port_id port, team_id team);

// Time: system_time() is monotonic microseconds since boot; real_time_clock() is Unix seconds.
bigtime_t system_time(void);
nanotime_t system_time_nsecs(void);
uint32 real_time_clock(void);
bigtime_t real_time_clock_usecs(void);

// System information.
status_t get_system_info(system_info* info);
int32 is_computer_on(void);

// Stops in the debugger attached to the program with the message; without one, prints the
// message and ends the program (abort()).
void debugger(const char* message);

#ifdef __cplusplus
}
#endif

#endif // _OS_H
