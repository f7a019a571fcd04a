export default {
  fr: {},
}
