export default {
  nl: {},
}
