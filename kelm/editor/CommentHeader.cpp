#include "editor/CommentHeader.h"

#include <stdio.h>

std::string CreationTimeText(const struct tm& when)
{
	char text[96];
	snprintf(text, sizeof(text), "%d/%d/%d - %d:%d:%d ", when.tm_mday, when.tm_mon + 1,
	         when.tm_year + 1900, when.tm_hour, when.tm_min, when.tm_sec);
	return text;
}

std::vector<std::string> CommentHeaderLines(const struct tm& when)
{
	return {
	    "/*\n",
	    "\tFile:\t\t\t\tfilename.cpp\n",
	    "\tCreated:\t\t\t" + CreationTimeText(when) + "\n",
	    "\tVersion:\t\t\tV.0.0.1\n",
	    "\tProject:\t\t\tYour Project Name\n",
	    "\tAuthor:\t\t\t\tYour Name (e.g, Tavin Orlech)\n",
	    "\tDescription:\t\tDescribe if your project is a kernel driver\n",
	    "\t\t\t\t\t\tor if it is an application and what kind of application.\n",
	    "\tCopyright:\t\t\tWhat kind of licence you are using or who it is\n",
	    "\t\t\t\t\t\tCopyrighted to.\n",
	    "\tE-Mail:\t\t\t\tyou@example.com\n",
	    "*/\n",
	};
}
