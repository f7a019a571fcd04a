# frozen_string_literal: true

# The project's test orchestrator: Debian's Action Cable server under puma, with the trustee
# registration endpoint, the two trustee channels and a loopback control interface through
# which a test sends messages on either channel and reads everything the client sent.
#
#   ruby server.rb --port PORT [--shared-port] --state FILE [--origin ORIGIN]... [--beat-interval SECONDS]
#                  [--open-delay SECONDS]
#
# Listens on 127.0.0.1 only. Prints one JSON line {"ready": true, "port": N} once it accepts
# connections. The state file keeps the known trustees, so a restarted server (same port, same
# file) accepts the same channel tokens. server.js holds the port between runs (--shared-port). A short beat interval (the server's pings) lets a test
# shorten the client's stale threshold without the client taking a live connection for stale.

require "json"
require "logger"
require "securerandom"
require "time"
require "optparse"
require "action_cable"
require "action_dispatch"
require "puma"
require "puma/events"

module TestOrchestrator
  APP_ORIGIN = "korvel://localhost"

  class Store
    def initialize(path)
      @path = path
      @mutex = Mutex.new
      @data = File.exist?(path) ? JSON.parse(File.read(path)) : {}
      @data["trustees"] ||= {}
      @data["fullStates"] ||= {}
      @data["nextId"] ||= 17
      @registration_answers = []
      @requests = []
      @frames = []
      @connections = []
    end

    def synchronize(&block) = @mutex.synchronize(&block)

    def trustee(token) = synchronize { @data["trustees"][token] }

    def add_trustee(record)
      synchronize do
        token = record["cableToken"] || SecureRandom.hex(16)
        id = record.key?("orchestratorId") ? record["orchestratorId"] : next_id
        trustee = {
          "cableToken" => token,
          "orchestratorId" => id,
          "uuid" => record["uuid"] || SecureRandom.uuid,
          "name" => record["name"] || "Trustee #{id}",
          "email" => record["email"] || "trustee#{id}@example.org"
        }
        @data["trustees"][token] = trustee
        save
        trustee
      end
    end

    def set_full_state(token, state)
      synchronize do
        @data["fullStates"][token] = state
        save
      end
    end

    def full_state(token)
      synchronize { @data["fullStates"][token] } || default_full_state(trustee(token))
    end

    def queue_registration_answer(answer) = synchronize { @registration_answers << answer }
    def next_registration_answer = synchronize { @registration_answers.shift }

    def record(list, entry) = synchronize { instance_variable_get(list) << entry }
    def log = synchronize { { "requests" => @requests.dup, "frames" => @frames.dup, "connections" => @connections.dup } }

    def clear_log
      synchronize do
        @requests.clear
        @frames.clear
        @connections.clear
      end
    end

    private

    def next_id
      id = @data["nextId"]
      @data["nextId"] = id + 1
      id
    end

    def save
      File.write("#{@path}.tmp", JSON.generate(@data))
      File.rename("#{@path}.tmp", @path)
    end

    def default_full_state(trustee)
      {
        "orchestrator" => { "id" => trustee && trustee["orchestratorId"], "workflowState" => "initial" },
        "trustees" => [],
        "election" => {},
        "votingRounds" => [],
        "votingRoundReports" => [],
        "contests" => []
      }
    end
  end

  # A long frame (a list of partial secrets, say) is logged by its start and its length.
  def self.excerpt(text, limit = 300)
    text.length > limit ? "#{text[0, limit]}... (#{text.length} characters)" : text
  end

  def self.store = @store
  def self.store=(store)
    @store = store
  end

  class << self
    attr_accessor :open_delay
  end

  class Connection < ActionCable::Connection::Base
    identified_by :cable_token

    def connect
      reject_unauthorized_connection unless @accepted_token
      self.cable_token = @accepted_token
    end

    def receive(websocket_message)
      TestOrchestrator.store.record(:@frames, { "token" => cable_token, "data" => websocket_message })
      logger.info("received #{TestOrchestrator.excerpt(websocket_message)}")
      super
    end

    def trustee = TestOrchestrator.store.trustee(cable_token)

    private

    # The attempt is recorded while the handshake's answer is still unsent: a client that sees
    # its socket open finds it in the log. `connect` comes later, on the worker pool, which a
    # loaded machine may not run for a while.
    def respond_to_successful_request
      token = request.params["token"]
      @accepted_token = token if token.is_a?(String) && !TestOrchestrator.store.trustee(token).nil?
      TestOrchestrator.store.record(:@connections, {
        "token" => token, "accepted" => !@accepted_token.nil?, "path" => request.path,
        "query" => request.query_string, "origin" => request.headers["Origin"],
        "protocol" => websocket.protocol
      })
      super
    end

    # With --open-delay, the server takes up an opened connection (its welcome, then its
    # subscriptions) that much later, as a loaded machine does.
    def handle_open
      delay = TestOrchestrator.open_delay
      sleep(delay) if delay
      super
    end
  end

  module RecordsActions
    # Every action is recorded with the raw frame by the connection; nothing is answered.
    def perform_action(_data); end
  end

  class TrusteeChannel < ActionCable::Channel::Base
    include RecordsActions

    def subscribed
      stream_from "trustee:#{connection.cable_token}"
    end
  end

  class CeremonyChannel < ActionCable::Channel::Base
    include RecordsActions

    def subscribed
      return reject unless params["orchestrator_id"] == connection.trustee["orchestratorId"]

      stream_from "ceremony:#{connection.cable_token}"
    end

    private

    # The full state follows the confirmation, as the orchestrator sends it.
    def transmit_subscription_confirmation
      already_sent = subscription_confirmation_sent?
      super
      return if already_sent || !subscription_confirmation_sent?

      transmit({ "type" => "full_update", "state" => TestOrchestrator.store.full_state(connection.cable_token) })
    end
  end

  class App
    def initialize(origins)
      @origins = [APP_ORIGIN, *origins]
    end

    def call(env)
      request = Rack::Request.new(env)
      case request.path
      when "/cable" then ActionCable.server.call(env)
      when "/e2e/register" then register(request)
      when %r{\A/_control/} then control(request)
      else [404, { "Content-Type" => "text/plain" }, ["not found"]]
      end
    rescue StandardError => e
      [500, { "Content-Type" => "text/plain" }, ["#{e.class}: #{e.message}"]]
    end

    private

    def cors(request)
      origin = request.get_header("HTTP_ORIGIN")
      return {} unless @origins.include?(origin)

      {
        "Access-Control-Allow-Origin" => origin,
        "Access-Control-Allow-Methods" => "POST, OPTIONS",
        "Access-Control-Allow-Headers" => "Content-Type, Accept",
        "Vary" => "Origin"
      }
    end

    def register(request)
      return [204, cors(request), []] if request.request_method == "OPTIONS"

      body = request.body.read
      headers = request.each_header.select { |k, _| (k.start_with?("HTTP_") && k != "HTTP_VERSION") || %w[CONTENT_TYPE CONTENT_LENGTH].include?(k) }
      TestOrchestrator.store.record(:@requests, {
        "method" => request.request_method, "path" => request.path, "query" => request.query_string,
        "headers" => headers.to_h { |k, v| [k.delete_prefix("HTTP_").downcase.tr("_", "-"), v] },
        "body" => body
      })
      return [405, cors(request), []] unless request.request_method == "POST"

      answer = TestOrchestrator.store.next_registration_answer
      return scripted_answer(request, answer) if answer

      token = JSON.parse(body).dig("trustee", "token")
      return json(422, { "error" => "unknown registration token" }, cors(request)) unless token.is_a?(String) && !token.empty?

      trustee = TestOrchestrator.store.add_trustee({})
      json(201, {
        "e2e_orchestrator_id" => trustee["orchestratorId"], "uuid" => trustee["uuid"],
        "name" => trustee["name"], "email" => trustee["email"], "cableToken" => trustee["cableToken"]
      }, cors(request))
    rescue JSON::ParserError
      json(400, { "error" => "body is not JSON" }, cors(request))
    end

    def scripted_answer(request, answer)
      headers = cors(request).merge(answer.fetch("headers", {}))
      headers["Content-Type"] ||= "application/json"
      body = answer.key?("json") ? JSON.generate(answer["json"]) : answer.fetch("body", "")
      [answer.fetch("status", 200), headers, [body]]
    end

    def control(request)
      input = request.post? ? JSON.parse(request.body.read.then { |b| b.empty? ? "{}" : b }) : {}
      store = TestOrchestrator.store
      case [request.request_method, request.path.delete_prefix("/_control/")]
      in ["GET", "log"] then json(200, store.log)
      in ["POST", "clear_log"] then store.clear_log && json(200, {})
      in ["POST", "trustees"] then json(200, store.add_trustee(input))
      in ["POST", "registration_answer"] then store.queue_registration_answer(input) && json(200, {})
      in ["POST", "full_state"] then store.set_full_state(input.fetch("cableToken"), input.fetch("state")) && json(200, {})
      in ["POST", "transmit"] then transmit(input)
      else json(404, { "error" => "unknown control request" })
      end
    end

    # Written to the confirmed subscriptions on this request's thread, not broadcast: a broadcast
    # passes through thread pools that keep no order, and tests send messages one after another
    # and expect them in that order, each on the socket before the answer.
    def transmit(input)
      channel = { "TrusteeChannel" => TrusteeChannel, "CeremonyChannel" => CeremonyChannel }.fetch(input.fetch("channel"))
      token = input.fetch("cableToken")
      written = 0
      ActionCable.server.connections.dup.each do |connection|
        next unless connection.cable_token == token

        connection.subscriptions.send(:subscriptions).values.each do |subscription|
          next unless subscription.is_a?(channel) && subscription.send(:subscription_confirmation_sent?)

          if input.key?("frameText")
            connection.send(:websocket).transmit(input["frameText"])
          elsif input.key?("messageText")
            connection.send(:websocket).transmit(raw_frame(subscription, input["messageText"]))
          else
            subscription.send(:transmit, input.fetch("message"))
          end
          written += 1
        end
      end
      sent = input["frameText"] || input["messageText"] || JSON.generate(input.fetch("message"))
      ActionCable.server.logger.info("sent on #{channel.name.demodulize} to #{written} subscription(s): #{TestOrchestrator.excerpt(sent)}")
      json(200, { "subscriptions" => written })
    end

    # A message given as JSON text goes out as it stands, however deep it nests: the server's own
    # encoder runs out of stack on such a message.
    def raw_frame(subscription, message_text)
      %({"identifier":#{JSON.generate(subscription.identifier)},"message":#{message_text}})
    end

    def json(status, value, headers = {})
      [status, { "Content-Type" => "application/json" }.merge(headers), [JSON.generate(value)]]
    end
  end

  def self.run(argv)
    options = { port: 0, origins: [] }
    OptionParser.new do |o|
      o.on("--port PORT", Integer) { |v| options[:port] = v }
      # The caller holds the port bound with SO_REUSEPORT (refusing connections while no server
      # runs, and kept from other processes): the server listens on it beside that socket.
      o.on("--shared-port") { options[:shared_port] = true }
      o.on("--state FILE") { |v| options[:state] = v }
      o.on("--origin ORIGIN") { |v| options[:origins] << v }
      o.on("--beat-interval SECONDS", Float) { |v| options[:beat_interval] = v }
      o.on("--open-delay SECONDS", Float) { |v| options[:open_delay] = v }
    end.parse!(argv)
    raise ArgumentError, "--state is required" unless options[:state]

    self.store = Store.new(options[:state])
    self.open_delay = options[:open_delay]
    if options[:beat_interval]
      ActionCable::Server::Connections.send(:remove_const, :BEAT_INTERVAL)
      ActionCable::Server::Connections.const_set(:BEAT_INTERVAL, options[:beat_interval])
    end
    base_logger = ActiveSupport::Logger.new($stderr)
    base_logger.formatter = proc { |severity, time, _program, message| "#{time.utc.iso8601(3)} #{severity} #{message}\n" }
    logger = ActiveSupport::TaggedLogging.new(base_logger)
    logger.level = ENV.fetch("TEST_ORCHESTRATOR_LOG_LEVEL", "warn")
    ActionCable.server.config.tap do |c|
      c.cable = { "adapter" => "async" }
      c.logger = logger
      c.connection_class = -> { Connection }
      c.allowed_request_origins = [APP_ORIGIN, *options[:origins]]
      c.worker_pool_size = 4
    end

    server = Puma::Server.new(App.new(options[:origins]), Puma::Events.null, { min_threads: 1, max_threads: 8 })
    listener =
      if options[:shared_port]
        socket = Socket.new(:INET, :STREAM)
        socket.setsockopt(:SOCKET, :REUSEPORT, true)
        socket.setsockopt(:SOCKET, :REUSEADDR, true)
        socket.setsockopt(:TCP, :NODELAY, true)
        socket.bind(Addrinfo.tcp("127.0.0.1", options[:port]))
        socket.listen(1024)
        socket.autoclose = false
        server.binder.inherit_tcp_listener("127.0.0.1", options[:port], socket.fileno)
      else
        server.add_tcp_listener("127.0.0.1", options[:port])
      end
    port = listener.addr[1]
    server.run

    # A signal handler may not take locks: it only wakes the main thread through a pipe.
    wake_reader, wake_writer = IO.pipe
    %w[TERM INT].each { |signal| Signal.trap(signal) { wake_writer.write_nonblock(".") rescue nil } }
    $stdout.puts(JSON.generate({ "ready" => true, "port" => port }))
    $stdout.flush
    wake_reader.read(1)
    # Close the client sockets ourselves so clients see an orderly close, then leave at once.
    ActionCable.server.connections.each { |c| c.websocket.close rescue nil }
    server.stop(false)
    exit!(0)
  end
end

# Action Cable finds a channel by the name the client subscribes with.
TrusteeChannel = TestOrchestrator::TrusteeChannel
CeremonyChannel = TestOrchestrator::CeremonyChannel

TestOrchestrator.run(ARGV) if $PROGRAM_NAME == __FILE__
