// A small local server for trying the news feed and the cross promotion by hand: it serves the
// files under its www folder (the news list, the cross-promotion lists, the pictures) on the
// loopback address only. "{base}" in a list is replaced by the server's own address, so the
// lists point at the pictures it serves.
//
//   stallora_news_server [--port N] [--www DIR] [--port-file FILE] [--settings FILE]
//
// --port 0 (the default) takes any free port; --port-file writes the port taken; --settings
// writes an app settings file for the game (stallora --app-settings FILE) that points at it.
#include <httplib.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

httplib::Server* g_server = nullptr;

void Stop(int) {
    if (g_server) g_server->stop();
}

std::string ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

bool WriteAll(const fs::path& file, const std::string& text) {
    std::ofstream out(file, std::ios::binary);
    out << text;
    return static_cast<bool>(out);
}

std::string Replace(std::string s, const std::string& from, const std::string& to) {
    for (size_t p = s.find(from); p != std::string::npos; p = s.find(from, p + to.size())) s.replace(p, from.size(), to);
    return s;
}

} // namespace

int main(int argc, char** argv) {
    int port = 0;
    fs::path www = STALLORA_NEWS_WWW, portFile, settings;
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string a = argv[i];
        if (a == "--port") port = std::atoi(argv[i + 1]);
        else if (a == "--www") www = argv[i + 1];
        else if (a == "--port-file") portFile = argv[i + 1];
        else if (a == "--settings") settings = argv[i + 1];
        else {
            std::fprintf(stderr, "unknown option %s\n", a.c_str());
            return 2;
        }
    }
    httplib::Server server;
    g_server = &server;
    const std::string host = "127.0.0.1";
    int bound = port > 0 ? (server.bind_to_port(host, port) ? port : -1) : server.bind_to_any_port(host);
    if (bound <= 0) {
        std::fprintf(stderr, "cannot listen on %s:%d\n", host.c_str(), port);
        return 1;
    }
    const std::string base = "http://" + host + ":" + std::to_string(bound) + "/";
    const fs::path root = fs::weakly_canonical(www);
    server.Get(R"(/(.*))", [&](const httplib::Request& req, httplib::Response& res) {
        // Only plain files below the www folder.
        fs::path file = fs::weakly_canonical(root / req.matches[1].str());
        std::string rel = fs::relative(file, root).string();
        if (rel.empty() || rel.starts_with("..") || !fs::is_regular_file(file)) {
            res.status = 404;
            res.set_content("not found\n", "text/plain");
            return;
        }
        std::string body = ReadAll(file);
        std::string type = "application/octet-stream";
        if (file.extension() == ".txt") {
            body = Replace(body, "{base}", base);
            type = "text/plain; charset=utf-8";
        } else if (file.extension() == ".png") {
            type = "image/png";
        } else if (file.extension() == ".jpg") {
            type = "image/jpeg";
        }
        res.set_content(body, type);
    });
    server.set_logger([](const httplib::Request& req, const httplib::Response& res) {
        std::fprintf(stderr, "news server: %s %s -> %d\n", req.method.c_str(), req.path.c_str(), res.status);
    });
    if (!portFile.empty()) WriteAll(portFile, std::to_string(bound) + "\n");
    if (!settings.empty())
        WriteAll(settings, "// Written by stallora_news_server: the game's servers on this machine.\n{\n"
                           "  \"newsUrl\": \"" + base + "news.txt\",\n  \"newsAppId\": \"stallora3d\",\n"
                           "  \"crossPromoUrl\": \"" + base + "crosspromotions/\",\n"
                           "  \"crossPromoAppId\": \"stallora3d\",\n"
                           "  \"socialUrl\": \"https://social.stallora.example/stallora3d\"\n}\n");
    std::signal(SIGTERM, Stop);
    std::signal(SIGINT, Stop);
    std::printf("news server listening on %s (files from %s)\n", base.c_str(), root.c_str());
    std::fflush(stdout);
    server.listen_after_bind();
    return 0;
}
