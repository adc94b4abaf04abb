// A large real document for the benchmarks: the sections of the installed linuxdoc guide and
// example, every tag spelt out by the reference normaliser (osgmlnorm), repeated to a target
// size, with small helpers to run a peer program on it.
#pragma once
#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace benchdoc {

// Runs a program with its output into a file (stdin from `in` when given); its exit status,
// -1 when it could not be run.
inline int run(const std::vector<std::string>& argv, const std::string& out,
               const std::string& in = "") {
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (!in.empty()) posix_spawn_file_actions_addopen(&actions, 0, in.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid;
  int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  if (rc != 0 || waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

inline std::string slurp(const std::string& path) {
  std::ifstream in(path);
  std::stringstream all;
  all << in.rdbuf();
  return all.str();
}

// The sections of one installed linuxdoc document, normalised; its head (up to the first
// section) into `head` when asked for. Empty when the document or the normaliser is missing.
inline std::string sections(const std::string& dir, const std::string& source,
                            std::string* head) {
  std::string plain = dir + "/plain.sgml", normal = dir + "/normal.sgml";
  if (run({"gzip", "-dc", source}, plain) != 0) return "";
  if (run({"osgmlnorm", "-d", plain}, normal) != 0) return "";
  std::string text = slurp(normal);
  size_t first = text.find("<SECT>"), end = text.rfind("</ARTICLE>");
  if (first == std::string::npos || end == std::string::npos || end < first) return "";
  if (head) *head = text.substr(0, first);
  return text.substr(first, end - first);
}

struct Document {
  std::string dir, path;
  size_t size = 0;  // 0 when the documents are not installed
};

// Writes the document of about `target` bytes into a new folder under /tmp.
inline Document largeLinuxdoc(size_t target) {
  Document made;
  char tmpl[] = "/tmp/benchdocXXXXXX";
  made.dir = mkdtemp(tmpl) ? tmpl : "/tmp";
  std::string head;
  std::string body = sections(made.dir, "/usr/share/doc/linuxdoc-tools/guide.sgml.gz", &head) +
                     sections(made.dir, "/usr/share/doc/linuxdoc-tools/example/example.sgml.gz",
                              nullptr);
  if (body.empty()) return made;
  std::string doc = head;
  while (doc.size() < target) doc += body;
  doc += "</ARTICLE>\n</LINUXDOC>\n";
  made.path = made.dir + "/large.sgml";
  std::ofstream(made.path) << doc;
  made.size = doc.size();
  return made;
}

}  // namespace benchdoc
